/*
 * Checks that the identifier holders accept 1 to 31 bytes without ':' or NUL and become empty on
 * anything else. One table drives TDevID and TPlatID through the counted Assign; the overload that
 * finds the length itself exists only in TDevID and has its own cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "naming/dev_id.h"

namespace {

using TOrba::TDevID;
using TOrba::TPlatID;

// The longest text that fits: the 32-byte array keeps one byte for the NUL. Id32 is one byte too
// long.
const std::string Id31(31, 'x');
const std::string Id32(32, 'x');

struct TCountedCase {
  std::string Text;
  bool Ok;
};

// The last entry needs its explicit length 3; built from the bare literal it would end at "A" and
// be accepted.
const TCountedCase CountedCases[] = {
    {"A", true},
    {Id31, true},
    {"\xC9\xE3\xCF\xF1\xBB\xFA", true},  // 摄像机
    {"", false},
    {Id32, false},
    {"A:B", false},
    {":", false},
    {std::string("A\0B", 3), false},
};

template <typename THolder>
void CheckCountedAssign() {
  for (const TCountedCase& c : CountedCases) {
    SCOPED_TRACE(c.Text);
    THolder holder;
    // Starts from a stored text so that a rejected one must be seen to erase it.
    ASSERT_TRUE(holder.Assign("old", 3));
    EXPECT_EQ(holder.Assign(c.Text.data(), c.Text.size()), c.Ok);
    EXPECT_STREQ(holder.Text(), c.Ok ? c.Text.c_str() : "");
  }
}

TEST(DevIdTest, CountedAssignAcceptsOnlyOneTo31BytesWithoutSeparatorOrNul) {
  CheckCountedAssign<TDevID>();
  CheckCountedAssign<TPlatID>();
}

TEST(DevIdTest, CountedAssignStopsAtLength) {
  const char text[] = "ABC:DEF";
  TDevID id;
  // Length 3 stops before the ':' at index 3, which would otherwise cause a rejection.
  ASSERT_TRUE(id.Assign(text, 3));
  EXPECT_STREQ(id.Text(), "ABC");
  TPlatID plat;
  ASSERT_TRUE(plat.Assign(text + 4, 3));
  EXPECT_STREQ(plat.Text(), "DEF");
}

TEST(DevIdTest, NulTerminatedAssign) {
  const struct {
    const char* Text;
    bool Ok;
  } cases[] = {
      {"A", true},        {Id31.c_str(), true}, {Id32.c_str(), false},
      {"", false},        {"A:", false},        {nullptr, false},
      {"\xB1\xE0\xBA\xC5", true},  // 编号
  };
  for (const auto& c : cases) {
    // The null case needs a substitute, since the trace must not receive a null pointer as text.
    SCOPED_TRACE(c.Text ? c.Text : "(null)");
    TDevID id;
    ASSERT_TRUE(id.Assign("old"));
    EXPECT_EQ(id.Assign(c.Text), c.Ok);
    EXPECT_STREQ(id.Text(), c.Ok ? c.Text : "");
  }
}

TEST(DevIdTest, NewHolderIsEmptyAndCopyTakesText) {
  EXPECT_STREQ(TDevID().Text(), "");
  EXPECT_STREQ(TPlatID().Text(), "");

  TDevID id;
  ASSERT_TRUE(id.Assign("Camera01"));
  TDevID copy(id);
  // The copy has its own character array, so clearing the source must not reach it.
  id.Clear();
  EXPECT_STREQ(copy.Text(), "Camera01");
  EXPECT_STREQ(id.Text(), "");
}

}  // namespace
