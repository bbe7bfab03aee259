#include "cli/gb_text.h"

#include <gtest/gtest.h>

TEST(GbText, ToUtf8) {
  EXPECT_EQ(GbToUtf8(""), "");
  EXPECT_EQ(GbToUtf8("\xCE\xB4\xD6\xAA 37%"), "未知 37%");  // 未知
  // A byte that starts no character, and a lead byte cut off at the end.
  EXPECT_EQ(GbToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(GbToUtf8("a\xB6"), "a\xEF\xBF\xBD");
  // Long enough to take several rounds of the conversion buffer.
  std::string gb, utf8;
  for (int i = 0; i < 500; ++i) gb += "\xB6\xAB", utf8 += "东";  // 东
  EXPECT_EQ(GbToUtf8(gb), utf8);
}

TEST(GbText, FromUtf8) {
  EXPECT_EQ(Utf8ToGb("东门 A"), "\xB6\xAB\xC3\xC5 A");  // 东门
  // No such character in code page 936, a broken sequence, a stray continuation byte.
  EXPECT_EQ(Utf8ToGb("x😀y"), "x?y");
  EXPECT_EQ(Utf8ToGb("\xE4" "A"), "?A");
  EXPECT_EQ(Utf8ToGb("\x80\xE4\xB8"), "??");
}
