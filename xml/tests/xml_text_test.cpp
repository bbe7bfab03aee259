#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "xml/xml_text.h"

namespace {

// The short moves read everything before writing: for every length a move
// of the tail goes wherever memmove takes it, over its own bytes either way.
TEST(MoveBytes, MovesLikeMemmoveOverlappingEitherWay) {
  for (size_t n = 0; n <= 40; ++n) {
    for (int shift = -17; shift <= 17; ++shift) {
      char want[128], got[128];
      for (size_t i = 0; i < sizeof want; ++i) want[i] = got[i] = char('A' + i % 61);
      const size_t from = 40, to = size_t(int(from) + shift);
      std::memmove(want + to, want + from, n);
      MoveBytes(got + to, got + from, n);
      ASSERT_EQ(std::string(got, sizeof got), std::string(want, sizeof want)) << n << " bytes by " << shift;
    }
  }
}

// A gap grows or shrinks the text in place, its tail and NUL moved behind
// it; an assignment keeps the room it has, and grows as std::string does.
TEST(XmlText, GapsAndAssignmentsKeepTheTailAndTheNul) {
  TXmlText text;
  EXPECT_STREQ(text.c_str(), "");
  text.assign("<r></r>", 7);
  text.reserve(60, 90);
  std::memcpy(text.OpenGap(3, 0, 4), "<a/>", 4);
  EXPECT_EQ(text.View(), "<r><a/></r>");
  std::memcpy(text.OpenGap(3, 4, 2), "xy", 2);
  EXPECT_EQ(text.View(), "<r>xy</r>");
  std::memcpy(text.OpenGap(0, 9, 1), "z", 1);
  EXPECT_EQ(text.View(), "z");
  EXPECT_EQ(text.c_str()[1], '\0');
  EXPECT_EQ(text.capacity(), 90u);
  text.assign(std::string(80, 'q'));
  EXPECT_EQ(text.capacity(), 90u);
  text.assign(std::string(100, 'q'));
  EXPECT_EQ(text.capacity(), 180u);
  text.assign(std::string(500, 'q'));
  EXPECT_EQ(text.capacity(), 500u);  // exactly what a parse of the text needs
  EXPECT_EQ(std::strlen(text.c_str()), 500u);
  text.assign("<r><a/></r>", 11);
  text.assign(text.data() + 3, 4);  // a part of itself, as std::string took it
  EXPECT_EQ(text.View(), "<a/>");
  text.clear();
  EXPECT_STREQ(text.c_str(), "");
}

}  // namespace
