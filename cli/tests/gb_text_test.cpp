#include "cli/gb_text.h"

#include <gtest/gtest.h>

TEST(GbText, ConvertsBothWays) {
  EXPECT_EQ(GbToUtf8("\xCE\xB4\xD6\xAA"), "未知");  // 未知
  EXPECT_EQ(Utf8ToGb("东门 A"), "\xB6\xAB\xC3\xC5 A");  // 东门
  EXPECT_EQ(GbToUtf8(""), "");
}
