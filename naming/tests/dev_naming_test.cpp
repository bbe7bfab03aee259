/*
 * Checks which naming strings Parse accepts, how it spreads them over the fields, and that a
 * rejected or shorter string leaves nothing of an earlier one. The number of ':' picks the form:
 * none, two or three. Each field is then judged by its own holder, so the cases cover both wrong
 * counts and bad single fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "naming/dev_naming.h"

namespace {

using TOrba::TDevNaming;

const std::string Id31(31, 'd');

void ExpectEmpty(const TDevNaming& naming) {
  // GetDevID returns a copy, so the pointer from Text is valid only within this expression. Don't
  // keep it in a variable.
  EXPECT_STREQ(naming.GetDevID().Text(), "");
  EXPECT_STREQ(naming.GetSecondDevID().Text(), "");
  EXPECT_STREQ(naming.GetIP().Text(), "");
  EXPECT_STREQ(naming.GetPlatID().Text(), "");
  EXPECT_STREQ(naming.GetNaming(), "");
}

// The expected fields are plain pointers, so they must point to literals or to the file-level
// Id31, which outlive the table.
struct TFormCase {
  std::string Text;
  const char* DevID;
  const char* SecondDevID;
  const char* IP;
  const char* PlatID;
};

TEST(DevNamingTest, AcceptedFormsFillTheirFields) {
  // Every field at its limit: 31 + 1 + 31 + 1 + 15 + 1 + 31 = 111 bytes.
  const std::string longest = Id31 + ":" + Id31 + ":255.255.255.255:" + Id31;
  ASSERT_EQ(longest.size(), TDevNaming::MaxNamingLength);
  const TFormCase cases[] = {
      {"A", "A", "", "", ""},
      {Id31, Id31.c_str(), "", "", ""},
      {"A:1.2.3.4:P", "A", "", "1.2.3.4", "P"},
      {"A:B:1.2.3.4:P", "A", "B", "1.2.3.4", "P"},
      {"A:B:+1.2.3.4:P", "A", "B", "+1.2.3.4", "P"},
      {"\xC9\xE3:0.0.0.0:\xC6\xBD", "\xC9\xE3", "", "0.0.0.0", "\xC6\xBD"},  // 摄 平
      {longest, Id31.c_str(), Id31.c_str(), "255.255.255.255", Id31.c_str()},
  };
  for (const TFormCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TDevNaming naming;
    ASSERT_TRUE(naming.Parse(c.Text));
    EXPECT_STREQ(naming.GetDevID().Text(), c.DevID);
    EXPECT_STREQ(naming.GetSecondDevID().Text(), c.SecondDevID);
    EXPECT_STREQ(naming.GetIP().Text(), c.IP);
    EXPECT_STREQ(naming.GetPlatID().Text(), c.PlatID);
    EXPECT_STREQ(naming.GetNaming(), c.Text.c_str());
  }
}

// Every failure is checked on an object that held a previous success, so a
// leftover field shows.
TEST(DevNamingTest, RejectedStringsLeaveEveryTextEmpty) {
  const std::string rejected[] = {
      "",
      std::string(32, 'd'),
      std::string(112, 'd'),
      Id31 + ":" + Id31 + ":255.255.255.255:" + Id31 + "d",  // 112 bytes
      std::string(200, ':'),
      "A:B",
      "A:B:C:D:E",
      "A:1.2.3.4:P:Q:R",
      "A::1.2.3.4:P",
      ":1.2.3.4:P",
      "A:1.2.3.4:",
      "A:B:1.2.3.4:",
      "A:1.2.3.400:P",
      "A:B:1.2.3:P",
      "A:" + std::string(32, 'p') + ":1.2.3.4:P",
      "A:1.2.3.4:" + std::string(32, 'p'),
      std::string("A\0", 2),
      std::string("A:1.2.3.4:P\0", 12),
  };
  for (const std::string& text : rejected) {
    SCOPED_TRACE(text);
    TDevNaming naming;
    // The four-field form fills every holder, so any field that Parse forgets to clear is noticed.
    ASSERT_TRUE(naming.Parse("D:S:9.9.9.9:P"));
    EXPECT_FALSE(naming.Parse(text));
    ExpectEmpty(naming);
  }
}

TEST(DevNamingTest, NewObjectIsEmpty) {
  ExpectEmpty(TDevNaming());
}

TEST(DevNamingTest, ReparseDropsFieldsTheNewFormLacks) {
  TDevNaming naming;
  ASSERT_TRUE(naming.Parse("D:S:9.9.9.9:P"));
  // The one-field form assigns only DevID; the other three are empty only because Parse clears
  // before it assigns.
  ASSERT_TRUE(naming.Parse("A"));
  EXPECT_STREQ(naming.GetDevID().Text(), "A");
  EXPECT_STREQ(naming.GetSecondDevID().Text(), "");
  EXPECT_STREQ(naming.GetIP().Text(), "");
  EXPECT_STREQ(naming.GetPlatID().Text(), "");
  EXPECT_STREQ(naming.GetNaming(), "A");
}

TEST(DevNamingTest, CountedParseEndsAtLength) {
  const char text[] = "A:1.2.3.4:PX";
  TDevNaming naming;
  // Eleven bytes end after 'P'. The 'X' behind them must not reach the PlatID or the stored text,
  // which gets its own NUL.
  ASSERT_TRUE(naming.Parse(text, 11));
  EXPECT_STREQ(naming.GetPlatID().Text(), "P");
  EXPECT_STREQ(naming.GetNaming(), "A:1.2.3.4:P");
}

}  // namespace
