#include <gtest/gtest.h>

#include <string>

#include "naming/ip_text.h"

namespace {

using TOrba::IsIPv4Text;
using TOrba::ParseOctet;
using TOrba::TIP;

TEST(IpTextTest, AddressTable) {
  // The zero rule looks only at an octet's first byte: "01" fails, but "+01" passes because it
  // starts with '+'. In "1.2.3.4.5" the fourth octet is "4.5" and fails on the dot. The bytes B3
  // and B4 are the digits 3 and 4 with the top bit set and must not count as digits.
  const struct {
    std::string Text;
    bool Ok;
  } cases[] = {
      {"0.0.0.0", true},
      {"255.255.255.255", true},
      {"192.168.1.10", true},
      {"+1.2.3.4", true},
      {"1.2.3.+4", true},
      {"+01.2.3.4", true},
      {"256.0.0.1", false},
      {"1.2.3.256", false},
      {"1.2.3", false},
      {"1.2.3.4.5", false},
      {"1.2.3.4.", false},
      {".1.2.3.4", false},
      {"10..2.3", false},
      {"01.2.3.4", false},
      {"1.2.3.04", false},
      {"1.2.3.00", false},
      {"-1.2.3.4", false},
      {" 1.2.3.4", false},
      {"1.2.3.4 ", false},
      {"1.2.3.+", false},
      {"1.2.3.4\xB4", false},
      {"1.2.\xB3.4", false},
      {std::string("1.2.3.4\0", 8), false},
      {std::string("1.2\0.3.4", 8), false},
      {"0.0.0.", false},               // 6 bytes
      {"255.255.255.2550", false},     // 16 bytes
      {"0000.0.0.0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(IsIPv4Text(c.Text.data(), c.Text.size()), c.Ok);
  }
}

TEST(IpTextTest, AddressEndsAtLength) {
  const char text[] = "1.2.3.45";
  EXPECT_TRUE(IsIPv4Text(text, 7));
  EXPECT_FALSE(IsIPv4Text("1.2.3.4", 6));
}

TEST(IpTextTest, OctetTable) {
  // "4294967297" would wrap to 1 in 32 bits; the range check after each digit stops it at 429.
  const struct {
    std::string Text;
    bool Ok;
    uint8_t Value;
  } cases[] = {
      {"0", true, 0},       {"7", true, 7},       {"255", true, 255},
      {"000255", true, 255}, {"0000", true, 0},    {"+7", true, 7},
      {"+0", true, 0},      {"+00", true, 0},     {"+012", true, 12},
      {"256", false, 0},    {"2550", false, 0},   {"4294967297", false, 0},
      {"", false, 0},       {"+", false, 0},      {"-0", false, 0},
      {"-1", false, 0},     {"++1", false, 0},    {"1+", false, 0},
      {" 1", false, 0},     {"1a", false, 0},     {"\xB1", false, 0},
      {"\xB0", false, 0},   {std::string("1\0", 2), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // A marker no accepted case yields, so a write on failure would show.
    uint8_t value = 99;
    EXPECT_EQ(ParseOctet(c.Text.data(), c.Text.size(), &value), c.Ok);
    EXPECT_EQ(value, c.Ok ? c.Value : 99);
    EXPECT_EQ(ParseOctet(c.Text.data(), c.Text.size(), nullptr), c.Ok);
  }
}

TEST(IpTextTest, OctetTextUpTo65535Bytes) {
  // 65534 zeros and a '9' make exactly 65535 bytes, the limit. One more zero leaves the value at 9
  // but must fail on length alone.
  std::string text(65534, '0');
  text += '9';
  uint8_t value = 0;
  EXPECT_TRUE(ParseOctet(text.data(), text.size(), &value));
  EXPECT_EQ(value, 9);
  text.insert(0, "0");
  EXPECT_FALSE(ParseOctet(text.data(), text.size(), &value));
}

TEST(IpTextTest, HolderKeepsTextAsGivenAndEmptiesOnFailure) {
  TIP ip;
  EXPECT_STREQ(ip.Text(), "");
  ASSERT_TRUE(ip.Assign("+1.2.3.4", 8));
  EXPECT_STREQ(ip.Text(), "+1.2.3.4");
  // The last octet, 400, is out of range, and the earlier address must go with it.
  EXPECT_FALSE(ip.Assign("1.2.3.400", 9));
  EXPECT_STREQ(ip.Text(), "");
  // Fifteen bytes and the NUL fill the 16-byte array completely.
  ASSERT_TRUE(ip.Assign("255.255.255.255", 15));
  EXPECT_STREQ(ip.Text(), "255.255.255.255");
}

}  // namespace
