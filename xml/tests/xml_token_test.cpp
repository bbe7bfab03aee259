#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "xml/xml_markup.h"
#include "xml/xml_plain_tag.h"
#include "xml/xml_token.h"

namespace {

TXmlToken TokenAt(const char* text, int32_t next) {
  TXmlToken token(text);
  token.Next = next;
  return token;
}

TEST(XmlToken, SkipSpaceStopsAtOtherBytesAndAtTheEnd) {
  int32_t offset = 0;
  EXPECT_TRUE(SkipSpace(" \t\r\nx", offset));
  EXPECT_EQ(offset, 4);
  offset = 1;
  EXPECT_FALSE(SkipSpace("a \t", offset));
  EXPECT_EQ(offset, 3);
}

TEST(XmlToken, NextNameReadsNamesAndSingleDelimiters) {
  struct Case {
    const char* text;
    int32_t next;
    bool result;
    const char* token;
    int32_t nextAfter;
  };
  const Case cases[] = {
      {"<Job ScreenNo='1'>", 1, true, "Job", 4},
      {"</Job>", 1, true, "/", 2},
      {"< \t\r\nab>", 1, true, "ab", 7},
      {"<a\\b>", 1, true, "a", 2},
      {"<\xD6\xD0=1>", 1, true, "\xD6\xD0", 3},  // 中
      {"<!x>", 1, true, "!", 2},
      {"<   ", 1, false, "", 4},
  };
  for (const Case& c : cases) {
    TXmlToken token = TokenAt(c.text, c.next);
    EXPECT_EQ(NextName(token), c.result) << c.text;
    EXPECT_EQ(TokenText(token), c.token) << c.text;
    EXPECT_EQ(token.Next, c.nextAfter) << c.text;
  }
  TXmlToken end = TokenAt("<  ", 1);
  NextName(end);
  EXPECT_EQ(end.Start, 3);
  EXPECT_EQ(end.End, 2);
}

TEST(XmlToken, TokenMatchesTheNameUpToATerminator) {
  TXmlToken job = TokenAt("<Job>", 1);
  ASSERT_TRUE(NextName(job));
  for (const char* name : {"Job", "Job[2]", "Job/x", "Job x", "Job=1", "Job]"})
    EXPECT_TRUE(TokenMatches(job, name)) << name;
  for (const char* name : {"Jo", "Jobs", "job", "", "Job\t"})
    EXPECT_FALSE(TokenMatches(job, name)) << name;

  TXmlToken empty = TokenAt("x", 0);
  empty.Start = 1;
  empty.End = 0;
  EXPECT_TRUE(TokenMatches(empty, ""));
  EXPECT_TRUE(TokenMatches(empty, "[1]"));
  EXPECT_FALSE(TokenMatches(empty, "a"));
}

// Every length up to past the word sizes, a difference at every position.
TEST(XmlToken, SameBytesFindsADifferenceAnywhere) {
  for (size_t length = 0; length <= 40; ++length) {
    const std::string a(length, 'x');
    EXPECT_TRUE(SameBytes(a.data(), std::string(a).data(), length)) << length;
    for (size_t at = 0; at < length; ++at) {
      std::string b = a;
      b[at] = 'y';
      EXPECT_FALSE(SameBytes(a.data(), b.data(), length)) << length << " " << at;
      EXPECT_TRUE(SameBytes(a.data(), b.data(), at)) << length << " " << at;
    }
  }
}

TEST(XmlToken, FindAttributeStopsOnTheValue) {
  struct Case {
    const char* tag;
    const char* name;
    bool found;
    const char* value;  // the token's bytes when found
    bool quoted;
  };
  const Case cases[] = {
      {"<a b='1' c=d>", "b", true, "1", true},
      {"<a b='1' c=d>", "c", true, "d", false},
      {"<a b='1' c=d>", "a", false, "", false},  // the tag's own name
      {"<a b=\"it's\" c='say \"x\"'>", "b", true, "it's", true},
      {"<a b=\"it's\" c='say \"x\"'>", "c", true, "say \"x\"", true},
      {"<a x=''>", "x", true, "", true},
      {"<a b c='1'>", "b", true, "b", false},
      {"<a b>", "b", true, "b", false},
      {"<a b/>", "b", true, "b", false},
      {"<a b=c/>", "b", true, "c/", false},
      {"<a b = \n 'v'>", "b", true, "v", true},
      {"<a id='1'>", "ID", false, "", false},
      {"<a b='1' b='2'>", "b", true, "1", true},  // the first one decides
      {"<a k=1 k2='x'>", "k2", true, "x", true},
      {"<a b='unterminated", "b", true, "unterminated", true},
      {"<a b=", "b", true, "=", false},  // the text ends after the '='
  };
  for (const Case& c : cases) {
    TXmlToken token = TokenAt(c.tag, 1);
    EXPECT_EQ(FindAttribute(token, c.name), c.found) << c.tag << " / " << c.name;
    if (c.found) {
      EXPECT_EQ(TokenText(token), c.value) << c.tag << " / " << c.name;
      EXPECT_EQ((token.Flags & TOK_QUOTED) != 0, c.quoted) << c.tag << " / " << c.name;
    }
  }
}

TEST(XmlToken, FindAttributeLeavesNextWhereANewAttributeGoes) {
  struct Case {
    const char* tag;
    int32_t next;
  };
  const Case cases[] = {
      {"<a b='1' />", 8},  // right after the closing apostrophe
      {"<a>", 2},          // right after the name
      {"<a\r\n/>", 2},
      {"<a b=c?>", 7},  // an unquoted value runs to the '>'
  };
  for (const Case& c : cases) {
    TXmlToken token = TokenAt(c.tag, 1);
    EXPECT_FALSE(FindAttribute(token, "z")) << c.tag;
    EXPECT_EQ(token.Next, c.next) << c.tag;
  }
}

TEST(XmlToken, FindAttributeRecordsTheGapInFrontOfTheName) {
  TXmlToken token = TokenAt("<a x='1'  \tb='2'>", 1);
  ASSERT_TRUE(FindAttribute(token, "b"));
  EXPECT_EQ(token.GapStart, 8);
  EXPECT_EQ(token.GapLen, 3);
  TXmlToken bare = TokenAt("<a  b c>", 1);
  ASSERT_TRUE(FindAttribute(bare, "b"));
  EXPECT_EQ(bare.Start, 4);
  EXPECT_EQ(bare.End, 4);
  EXPECT_EQ(bare.Next, 5);
}

// Whether `spans`, the entries of the tag from `next` on, answer each name as
// the walk for that name does: the first entry that matches gives its value,
// and none matching means the walk finds nothing.
::testing::AssertionResult AnswersAsFindAttribute(const std::string& text, int32_t next, int32_t limit,
                                                   const std::vector<TXmlAttrSpan>& spans,
                                                   const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    TXmlToken walk(text.c_str());
    walk.Next = next;
    const bool found = FindAttribute(walk, name.c_str(), limit);
    const TXmlAttrSpan* first = nullptr;
    for (const TXmlAttrSpan& a : spans) {
      TXmlToken t(text.c_str());
      t.Start = a.NameStart;
      t.End = a.NameEnd;
      if (TokenMatches(t, name.c_str())) {
        first = &a;
        break;
      }
    }
    if (found != (first != nullptr) || (found && (walk.Start != first->ValueStart || walk.End != first->ValueEnd)))
      return ::testing::AssertionFailure() << text.substr(size_t(next) - 1) << " / " << name << " / limit "
                                           << limit - next + 1;
  }
  return ::testing::AssertionSuccess();
}

// The one walk that lists a tag's attributes answers every name as the walk
// for that name does: random tags of the bytes that steer the walk, names
// that match some of their tokens, limits inside and behind the tag.
TEST(XmlToken, ListAttributesAnswersAsFindAttributeDoes) {
  static const char* const pieces[] = {"a", "b", "k", "ab", " ", "\t", "=", "\"", "'", ">", "/", "?", "[", "x y"};
  const std::vector<std::string> names = {"a", "b", "k", "ab", "a[1]", "b=", "", "k/x", "abc"};
  std::mt19937 rng(7);
  std::vector<TXmlAttrSpan> spans;
  for (int round = 0; round < 200000; ++round) {
    std::string text = "<";
    for (int n = int(rng() % 12); n > 0; --n) text += pieces[rng() % std::size(pieces)];
    const int32_t size = int32_t(text.size());
    const int32_t limit = rng() % 2 ? size - 1 : int32_t(rng() % uint32_t(size));
    ListAttributes(text.c_str(), 1, limit, spans);
    ASSERT_TRUE(AnswersAsFindAttribute(text, 1, limit, spans, names));
  }
}

// Tags of the usual shape, and the near misses that must not read as it,
// inside texts long enough for the tag's bytes to be read in masks: every
// list made, by either kind of lanes, answers as the walk does.
TEST(XmlToken, UsualTagsReadOffMasksAnswerAsFindAttributeDoes) {
  static const char* const names[] = {"Job", "ScreenNo", "a", "x1", "\xD5\xFD", "k-y", "n:s", "a<b", "A\x01", "q\"", "w'"};
  static const char* const values[] = {"", "1", "abc def", "\xD5\xFD\xB3\xA3", "a>b", "x/y?z", "it's",
                                       "say \"hi\"", "=", "\t", "a\r\nb"};
  static const char* const gaps[] = {" ", " ", " ", "  ", "\t", "\r\n", "", "\x0b"};
  static const char* const ends[] = {"/>", ">", " />", "?>", " >", "", "/", "\r\n/>"};
  std::mt19937 rng(11);
  const auto pick = [&rng](const auto& table) { return table[rng() % std::size(table)]; };
  std::vector<TXmlAttrSpan> spans;
#if defined(XML_PLAIN_TAG_MASKS)
  int32_t read = 0;
#endif
  for (int round = 0; round < 100000; ++round) {
    // Odd bytes come seldom in half the tags, so that many are of the usual shape.
    const uint32_t odd = round % 2 ? 8 : 200;
    std::string text(rng() % 200, 'z');
    const int32_t next = int32_t(text.size()) + 1;
    text += '<';
    text += pick(names);
    std::vector<std::string> asked = {"", "a[1]", "Sc"};
    for (int n = int(rng() % 12); n > 0; --n) {
      text += rng() % odd == 0 ? pick(gaps) : " ";
      const std::string name = rng() % odd == 0 ? pick(names) : names[rng() % 7];
      asked.push_back(name);
      text += name;
      if (rng() % odd != 0) text += '=';
      const char quote = rng() % odd == 0 ? "\"' "[rng() % 3] : "\"'"[rng() % 2];
      if (quote != ' ') text += quote;
      text += pick(values);
      if (quote != ' ' && rng() % odd != 0) text += quote;
    }
    text += pick(ends);
    if (rng() % 2) text.append(rng() % 200, 'y');
    if (rng() % 20 == 0) text.resize(size_t(next) + rng() % (text.size() - size_t(next) + 1));
    const int32_t size = int32_t(text.size());
    if (size <= next) continue;
    const int32_t limit = rng() % 4 ? size - 1 : next + int32_t(rng() % uint32_t(size - next));
    ListAttributes(text.c_str(), next, limit, spans);
    ASSERT_TRUE(AnswersAsFindAttribute(text, next, limit, spans, asked));
#if defined(XML_PLAIN_TAG_MASKS)
    if (ListPlainTagNarrow(text.c_str(), next, limit, spans)) {
      ++read;
      ASSERT_TRUE(AnswersAsFindAttribute(text, next, limit, spans, asked));
    }
    if (XmlWideLanes() && ListPlainTagWide(text.c_str(), next, limit, spans)) {
      ASSERT_TRUE(AnswersAsFindAttribute(text, next, limit, spans, asked));
    }
#endif
  }
#if defined(XML_PLAIN_TAG_MASKS)
  EXPECT_GT(read, 10000);  // the masks were read, not only the walk
#endif
}

}  // namespace
