#include "xml/xml_escape.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

namespace {

struct TEscapeCase {
  const char* Text;
  int Flags;
  const char* Expected;
};

TEST(EscapeText, ReplacesMarkupCharacters) {
  const TEscapeCase cases[] = {
      {"a<b&c>d", 0, "a&lt;b&amp;c&gt;d"},
      {"", 0, ""},
      {"plain", 0, "plain"},
      {"'\"", 0, "'\""},
      {"x'y\"z", XmlEscQuotes, "x&apos;y&quot;z"},
      {"<<>>&&", XmlEscQuotes, "&lt;&lt;&gt;&gt;&amp;&amp;"},
      {"&amp;", 0, "&amp;amp;"},
      // GB2312 bytes are ordinary characters: \xD6\xD0 is 中.
      {"\xD6\xD0<\xD6\xD0", 0, "\xD6\xD0&lt;\xD6\xD0"},
      // Bits other than the two escaping ones change nothing.
      {"'&x;", ~(XmlEscKeepEntities | XmlEscQuotes), "'&amp;x;"},
  };
  for (const TEscapeCase& c : cases) EXPECT_EQ(EscapeText(c.Text, c.Flags), c.Expected) << c.Text;
}

TEST(EscapeText, KeepEntitiesCopiesOnlyWellFormedReferences) {
  const TEscapeCase cases[] = {
      {"&amp;", 0, "&amp;"},
      {"&#160;", 0, "&#160;"},
      {"&x.y-z;", 0, "&x.y-z;"},
      {"&:a;", 0, "&:a;"},
      {"&_9;", 0, "&_9;"},
      {"&#;", 0, "&#;"},
      {"&#x;", 0, "&#x;"},
      {"&\xD6\xD0;", 0, "&\xD6\xD0;"},  // 中
      {"&a b;", 0, "&amp;a b;"},
      {"&;", 0, "&amp;;"},
      {"&abc", 0, "&amp;abc"},
      {"&", 0, "&amp;"},
      {"&1;", 0, "&amp;1;"},
      {"&-a;", 0, "&amp;-a;"},
      {"&a#;", 0, "&amp;a#;"},
      // After a failed test the following bytes are examined again.
      {"&a&b;", 0, "&amp;a&b;"},
      {"&a<b;", 0, "&amp;a&lt;b;"},
      {"&quot;\"", XmlEscQuotes, "&quot;&quot;"},
      {"x&lt;y<", 0, "x&lt;y&lt;"},
  };
  for (const TEscapeCase& c : cases)
    EXPECT_EQ(EscapeText(c.Text, c.Flags | XmlEscKeepEntities), c.Expected) << c.Text;
}

struct TUnescapeCase {
  const char* Text;
  int Length;
  const char* Expected;
};

TEST(UnescapeText, NamedEntities) {
  const TUnescapeCase cases[] = {
      {"&lt;&amp;&gt;&apos;&quot;", -1, "<&>'\""},
      {"a &amp; b", -1, "a & b"},
      {"&&lt;", -1, "&<"},
      // Only the last '&' of a run may start a reference, inside the length too.
      {"x&&&&amp;&&", -1, "x&&&&&&"},
      {"&&&lt;", 5, "&&&lt"},
      {"&amp;amp;", -1, "&amp;"},
      {"&LT;", -1, "&LT;"},
      {"&lt", -1, "&lt"},
      {"&nbsp;", -1, "&nbsp;"},
      {"&", -1, "&"},
      // The ';' must lie inside the length.
      {"&lt;", 3, "&lt"},
      {"&lt;", 4, "<"},
      {"&lt;x", 2, "&l"},
      {"abc", 0, ""},
  };
  for (const TUnescapeCase& c : cases)
    EXPECT_EQ(UnescapeText(c.Text, c.Length), c.Expected) << c.Text << " " << c.Length;
}

TEST(UnescapeText, NumericReferences) {
  const TUnescapeCase cases[] = {
      {"&#65;", -1, "A"},
      {"&#x41;", -1, "A"},
      {"&#0000065;", -1, "A"},
      {"&#x0000041;", -1, "A"},
      {"&#X41;", -1, "&#X41;"},           // uppercase X reads as decimal: no digits, 0
      {"&#00000065;", -1, "&#00000065;"}, // eight bytes before the ';'
      {"&#0;", -1, "&#0;"},
      {"&#;", -1, "&#;"},
      {"&#x;", -1, "&#x;"},
      {"&#65", -1, "&#65"},
      {"&#233;", -1, "\xC3\xA9"},
      {"&#x7FF;", -1, "\xDF\xBF"},
      {"&#x800;", -1, "\xE0\xA0\x80"},
      {"&#x4E2D;", -1, "\xE4\xB8\xAD"},
      {"&#xFFFF;", -1, "\xEF\xBF\xBF"},
      {"&#x1F600;", -1, "\xF0\x9F\x98\x80"},
      {"&#x10FFFF;", -1, "\xF4\x8F\xBF\xBF"},
      {"&#x110000;", -1, "&#x110000;"},
      {"&#9999999;", -1, "&#9999999;"},
      // The digits are read as strtol reads them.
      {"&# 65;", -1, "A"},
      {"&#+65;", -1, "A"},
      {"&#-65;", -1, "\xBF"},  // low 8 bits of a negative value
      {"&#x0x41;", -1, "A"},
      {"&#65zz;", -1, "A"},
      {"&#zz;", -1, "&#zz;"},
      {"&#x+0x2A;", -1, "*"},
      {"&#x-0x2A;", -1, "\xD6"},
      {"a&#66;c&#x44;", -1, "aBcD"},
      // The ';' must lie inside the length.
      {"&#65;", 4, "&#65"},
      {"&#65;", 5, "A"},
  };
  for (const TUnescapeCase& c : cases)
    EXPECT_EQ(UnescapeText(c.Text, c.Length), c.Expected) << c.Text << " " << c.Length;
}

TEST(UnescapeText, StaysInsideAnUnterminatedRange) {
  // Exactly sized heap blocks without a NUL, so a read past the range shows
  // under the sanitizers.
  for (const char* text : {"&#12", "&#x", "&", "&l", "&#1234567", "x&#65;"}) {
    const size_t n = std::strlen(text);
    std::unique_ptr<char[]> block(new char[n]);
    std::memcpy(block.get(), text, n);
    const std::string expected = std::strcmp(text, "x&#65;") == 0 ? "xA" : text;
    EXPECT_EQ(UnescapeText(block.get(), static_cast<int>(n)), expected) << text;
  }
}

// Into a string that held a longer text: the same bytes, in its own storage.
TEST(AssignUnescaped, ReplacesTheTextAndKeepsTheStorage) {
  std::string out(100, 'x');
  const char* const storage = out.data();
  for (const char* text : {"plain", "a&amp;b&#65;&bogus;", "", "&&&lt;"}) {
    AssignUnescaped(out, text, std::strlen(text));
    EXPECT_EQ(out, UnescapeText(text, -1)) << text;
    EXPECT_EQ(out.data(), storage) << text;
  }
}

TEST(UnescapeText, CopiesNulBytesInsideTheLength) {
  EXPECT_EQ(UnescapeText("a\0b", 3), std::string("a\0b", 3));
  // A NUL ends the search for the ';' of a numeric reference.
  EXPECT_EQ(UnescapeText("&#6\0;", 5), std::string("&#6\0;", 5));
}

TEST(WrapCData, SplitsEveryEndOfSection) {
  EXPECT_EQ(WrapCData(""), "<![CDATA[]]>");
  EXPECT_EQ(WrapCData("x<y & z"), "<![CDATA[x<y & z]]>");
  EXPECT_EQ(WrapCData("a]]>b"), "<![CDATA[a]]]]><![CDATA[>b]]>");
  EXPECT_EQ(WrapCData("]]>]]>"), "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>");
  EXPECT_EQ(WrapCData("]]]>"), "<![CDATA[]]]]]><![CDATA[>]]>");
  EXPECT_EQ(WrapCData("a]]b]>"), "<![CDATA[a]]b]>]]>");
}

// Reads a run of CDATA sections back: each section's content ends at its
// first "]]>", so a premature end shows as a mismatch.
std::string ReadCDataSections(const std::string& markup) {
  const std::string open = "<![CDATA[";
  std::string content;
  size_t p = 0;
  while (p < markup.size()) {
    if (markup.compare(p, open.size(), open) != 0) return "<bad section start>";
    const size_t end = markup.find("]]>", p + open.size());
    if (end == std::string::npos) return "<unterminated>";
    content.append(markup, p + open.size(), end - p - open.size());
    p = end + 3;
  }
  return content;
}

TEST(EscapingRoundTrip, RandomTextsReadBackUnchanged) {
  // Alphabet weighted towards the bytes that form references and sections.
  const char alphabet[] = "&&&;;##xX<>]]]'\"aZ09 \xD6\xD0";
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int n = length(rng); n > 0; --n) text += alphabet[pick(rng)];
    for (int flags : {0, XmlEscQuotes}) {
      const std::string escaped = EscapeText(text.c_str(), flags);
      ASSERT_EQ(UnescapeText(escaped.c_str(), -1), text) << text;
      ASSERT_EQ(escaped.find('<'), std::string::npos) << text;
    }
    ASSERT_EQ(ReadCDataSections(WrapCData(text.c_str())), text) << text;
  }
}

}  // namespace
