/*
 * Runs ScanMarkup over small hand-written texts, long generated ones and random ones, and checks
 * the unit it reports. A scan starts at token.Next, fills a TXmlMarkup with the unit's kind,
 * extent and flags, and leaves token.Next just behind the unit, so repeated calls with one token
 * walk a document. Most tests go through a helper that sets the start offset and packs the outcome
 * for comparison with a table row. Offsets count from the start of the whole text, even when a
 * scan begins in the middle. The long and random texts exist because the scanner reads in blocks,
 * where a mistake shows only when a decisive byte sits at a particular place.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "xml/xml_markup.h"
#include "xml/xml_token.h"

namespace {

// Serves both as the expected row in a table and as the outcome of one scan, so the two can be
// compared field by field.
struct Unit {
  int32_t kind;
  int32_t length;
  bool empty;
  std::string label;  // checked for MK_ELEMENT and MK_ERROR only
};

// Checks on the way that the returned kind equals the stored one, that the unit begins where the
// scan was told to start, and that the token advanced by exactly the unit's length. These are
// EXPECTs, so a failure here is recorded and the caller's own comparisons still run.
Unit ScanAt(const char* text, int32_t offset) {
  TXmlToken token(text);
  token.Next = offset;
  TXmlMarkup markup;
  // The length passed is that of the whole text, not of what remains after the offset.
  const int32_t kind = ScanMarkup(token, markup, int32_t(std::strlen(text)));
  EXPECT_EQ(kind, markup.Kind);
  EXPECT_EQ(markup.Begin, offset);
  EXPECT_EQ(token.Next, offset + markup.Length);
  // An element's name starts one byte after its '<' and is cut out by NameLength, as no NUL
  // follows it in the text.
  const std::string label = kind == MK_ELEMENT ? std::string(text + offset + 1, size_t(markup.NameLength))
                            : kind == MK_ERROR ? MarkupMessage(markup)
                                               : std::string();
  // The flag word may carry other bits, so only the empty-tag bit is tested.
  return Unit{kind, markup.Length, (markup.MarkupFlags & MK_EMPTY_TAG) != 0, label};
}

TEST(XmlMarkup, ScansOneUnitOfEachKind) {
  struct Case {
    const char* text;
    int32_t offset;
    Unit unit;
  };
  // A "/>" makes a tag empty after the name, a blank or a closing quote, but not after an
  // attribute without a quoted value: "<a b/>" and "<a b=1/>" are start tags that stay open. A '>'
  // inside quotes doesn't end a tag, so "<r a='>'/>" has all 10 bytes.
  const Case cases[] = {
      {"<Job ScreenNo='1'>", 0, {MK_ELEMENT, 18, false, "Job"}},
      {"<a/>", 0, {MK_ELEMENT, 4, true, "a"}},
      {"<a />", 0, {MK_ELEMENT, 5, true, "a"}},
      {"<a b='1'/>", 0, {MK_ELEMENT, 10, true, "a"}},
      {"<a b=\"1\"\t/>", 0, {MK_ELEMENT, 11, true, "a"}},
      {"<a b/>", 0, {MK_ELEMENT, 6, false, "a"}},
      {"<a b=1/>", 0, {MK_ELEMENT, 8, false, "a"}},
      {"<a/ >", 0, {MK_ELEMENT, 5, false, "a"}},
      {"<r a='>'/>", 0, {MK_ELEMENT, 10, true, "r"}},
      // Tags longer than a word, with the first '>' outside and inside quotes.
      {"<Job Naming=\"0123456789abcdef\" b=\"x\"/>", 0, {MK_ELEMENT, 38, true, "Job"}},
      {"<Job ScreenNo=\"0\" Naming=\"ab>cd\" Status=\"1\"/>", 0, {MK_ELEMENT, 45, true, "Job"}},
      {"<Job a=\"12345678\" b='x>y' c=\"1\">", 0, {MK_ELEMENT, 32, false, "Job"}},
      {"<r a=\"'>\">", 0, {MK_ELEMENT, 10, false, "r"}},
      {"<a<b>", 0, {MK_ELEMENT, 5, false, "a<b"}},
      {"<\xB1\xED>", 0, {MK_ELEMENT, 4, false, "\xB1\xED"}},  // 表
      {"<_x:y>", 0, {MK_ELEMENT, 6, false, "_x:y"}},
      {"</a >", 0, {MK_END_TAG, 5, false, ""}},
      {"</a/>", 0, {MK_END_TAG, 5, false, ""}},
      {"hello<", 0, {MK_TEXT, 5, false, ""}},
      {"1>2</r>", 0, {MK_TEXT, 2, false, ""}},  // a '>' ends character data
      {"  x <", 0, {MK_TEXT, 4, false, ""}},
      {" \r\n\t<a>", 0, {MK_WHITESPACE, 4, false, ""}},
      {"  \n", 0, {MK_WHITESPACE, 3, false, ""}},
      {"tail", 0, {MK_TEXT, 4, false, ""}},
      {"<![CDATA[<x>]]>", 0, {MK_CDATA, 15, false, ""}},
      {"<![CDATA[a]>b]]>", 0, {MK_CDATA, 16, false, ""}},
      {"<![C]]>", 0, {MK_CDATA, 7, false, ""}},
      {"<?xml version=\"1.0\"?>", 0, {MK_PI, 21, false, ""}},
      {"x<?>", 1, {MK_PI, 3, false, ""}},
      {"<!-- a > b -->", 0, {MK_COMMENT, 14, false, ""}},
      {"<r><!--></r>", 3, {MK_COMMENT, 5, false, ""}},
      {"<!-->", 0, {MK_COMMENT, 5, false, ""}},
      {"<!ELEMENT r ANY>", 0, {MK_DECLARATION, 16, false, ""}},
      {"<!ENTITY e '>'>", 0, {MK_DECLARATION, 15, false, ""}},
      {"<!DOCTYPE r [<!ELEMENT r ANY>]>", 0, {MK_DECLARATION, 31, false, ""}},
      {"<!DOCTYPE r [<!X>]>", 0, {MK_DECLARATION, 19, false, ""}},
      {"<!DOCTYPE r [<!-- > --><?p >?><x a='>'/>]>", 0, {MK_DECLARATION, 42, false, ""}},
      {"<!DOCTYPE r SYSTEM 'a>b'>", 0, {MK_DECLARATION, 22, false, ""}},
      {"<!DOCTYPE>", 0, {MK_DECLARATION, 10, false, ""}},
  };
  for (const Case& c : cases) {
    const Unit u = ScanAt(c.text, c.offset);
    EXPECT_EQ(u.kind, c.unit.kind) << c.text;
    EXPECT_EQ(u.length, c.unit.length) << c.text;
    // Rows of other kinds hold only fillers for the empty flag and the label.
    if (c.unit.kind != MK_ELEMENT) continue;
    EXPECT_EQ(u.empty, c.unit.empty) << c.text;
    EXPECT_EQ(u.label, c.unit.label) << c.text;
  }
}

TEST(XmlMarkup, ReportsMalformedAndUnterminatedUnits) {
  struct Case {
    const char* text;
    int32_t offset;
    int32_t length;
    const char* message;
  };
  // The length of an error tells where scanning resumes. An unterminated unit takes the rest of
  // the text; a malformed one may stop before the next '<', as "<1 <a>" does after 3 bytes. The
  // offset in the message can lie inside the unit: in "<!DOCTYPE r [<!A>x<!D <r/>" the unit has 22
  // bytes and ends before "<r/>", while the message names 16, the '>' that closed "<!A>".
  const Case cases[] = {
      {"<a><1></b></a>", 3, 3, "Incorrect tag name character at offset 3"},
      {"<1 <a>", 0, 3, "Incorrect tag name character at offset 0"},
      {"< a>", 0, 4, "Incorrect tag name character at offset 0"},
      {"<1 '>' >", 0, 8, "Incorrect tag name character at offset 0"},
      {"<!x>", 0, 4, "Incorrect ! tag at offset 0"},
      {"<!-x>", 0, 5, "Incorrect comment tag at offset 0"},
      {"<![x>", 0, 5, "Incorrect tag at offset 0"},
      {"<!DOCTYPE r [<!X <!ELEMENT r ANY>]><r/>", 0, 17, "Incorrect ! tag at offset 0"},
      {"<!DOCTYPE r [<!A>x<!D <r/>", 0, 22, "Incorrect ! tag at offset 16"},
      {"<!DOCTYPE r [<!E><![ <r/>", 0, 21, "Incorrect ! tag at offset 16"},
      {"<!DOCTYPE r [<!E>< <r/>", 0, 19, "Incorrect tag name character at offset 16"},
      {"<!DOCTYPE r [<!E x><!Q><?p?>x<!D <r/>", 0, 33, "Incorrect ! tag at offset 27"},
      {"<r><!-- x</r>", 3, 10, "Comment at offset 3 unterminated"},
      {"<?>", 0, 3, "Processing instruction at offset 0 unterminated"},
      {"<a b='>", 0, 7, "Element tag at offset 0 unterminated"},
      {"<Job a=\"12345678>", 0, 17, "Element tag at offset 0 unterminated"},
      {"<a", 0, 2, "Element tag at offset 0 unterminated"},
      {"</a", 0, 3, "Element end tag at offset 0 unterminated"},
      {"<![CDATA[x]]", 0, 12, "CDATA Section at offset 0 unterminated"},
      {"<!DOCTYPE r [<!E>", 0, 17, "Doctype at offset 0 unterminated"},
      {"<!DOCTYPE r [<!-- a --><?p ?><!E x><!-- b", 0, 41, "Doctype at offset 0 unterminated"},
      {"<!ENTITY x", 0, 10, "Doctype at offset 0 unterminated"},
      {"<", 0, 1, "tag at offset 0 unterminated"},
      {"<!", 0, 2, "tag at offset 0 unterminated"},
      {"<1", 0, 2, "tag at offset 0 unterminated"},
      {"x<!-y", 1, 4, "tag at offset 1 unterminated"},
  };
  for (const Case& c : cases) {
    const Unit u = ScanAt(c.text, c.offset);
    EXPECT_EQ(u.kind, MK_ERROR) << c.text;
    EXPECT_EQ(u.length, c.length) << c.text;
    EXPECT_EQ(u.label, c.message) << c.text;
  }
}

// Tags and comments long enough to be read in blocks, with each byte that
// matters (a quote of either kind, a '>' inside a value, the closing bytes,
// the NUL) moved across every block boundary and the text's end.
TEST(XmlMarkup, LongUnitsEndWhereTheirBytesSayAtAnyOffset) {
  // 150 paddings carry the bytes behind the run across at least two 64-byte boundaries.
  for (int32_t pad = 0; pad < 150; ++pad) {
    const std::string run(size_t(pad), 'x');
    // Both long values hold a '>' and a quote of the other kind, so a scan that loses track of the
    // open quote stops too early. The third run grows at a third of the pace, which varies the
    // distance between the quotes as well as their position.
    const std::string tag = "<Job a=\"" + run + ">'\" b='\">" + run + "'" + run.substr(0, size_t(pad) / 3) + " c=\"1\"/>";
    // The body comes close to "-->" several times, with a blank between the dashes or with one
    // dash alone, and must not end there.
    const std::string comment = "<!--" + run + " ->- ->>" + run.substr(0, size_t(pad) / 2) + "-->";
    // For the same reason the section holds "]>" and "]]" apart from each other before the real
    // "]]>".
    const std::string cdata = "<![CDATA[" + run + "]>]]" + run.substr(0, size_t(pad) / 2) + "]]>";
    const int32_t kinds[] = {MK_ELEMENT, MK_COMMENT, MK_CDATA};
    int32_t k = 0;
    for (const std::string& unit : {tag, comment, cdata}) {
      // The kinds stand in the same order as the units in the loop.
      const int32_t kind = kinds[k++];
      // Alone, the unit ends right at the NUL. With a tail, the last block also holds a later
      // tag's quotes and '>', which must not affect the result.
      for (const std::string& text : {unit, unit + "<r a=\"1\">" + std::string(80, 'y')}) {
        const Unit u = ScanAt(text.c_str(), 0);
        // ASSERT ends the test at the first mismatch, which keeps one fault from being reported
        // for hundreds of paddings.
        ASSERT_EQ(u.kind, kind) << text;
        ASSERT_EQ(u.length, int32_t(unit.size())) << text;
        EXPECT_EQ(u.empty, kind == MK_ELEMENT) << text;
      }
      // Cut short before its last byte, in a value or in the body.
      for (const size_t cut : {unit.size() - 1, unit.size() - 3, size_t(pad) + 9}) {
        const std::string text = unit.substr(0, cut);
        const Unit u = ScanAt(text.c_str(), 0);
        ASSERT_EQ(u.kind, MK_ERROR) << text;
        ASSERT_EQ(u.length, int32_t(text.size())) << text;
      }
    }
  }
}

// Start tags whose blocks hold quotes of both kinds: values that alternate
// kinds, values of one kind holding quotes of the other or a '>', a value
// running across a block boundary, each with a run moving it across every
// boundary, and followed by text with quotes that pair with nothing.
TEST(XmlMarkup, TagsWithBothKindsOfQuoteEndAtTheirOwnGt) {
  // "%s" only marks the place of the run and is replaced by hand below, not formatted. In the
  // first three shapes the run stands between attributes, in the last two inside a value.
  const char* const shapes[] = {
      "<Job a='1' b=\"2\" c='3'%s d=\"4\" e='5'/>",
      "<Job a=\"it's\" b='say \"x\"'%s c=\"1\"/>",
      "<Job a='>' b=\">\"%s c='\"' d=\"'\"/>",
      "<Job a=\"%s'>'\" b='x\"y>'/>",
      "<Job a='%s\"' b=\"'\" c='>'/>",
  };
  for (const char* shape : shapes) {
    for (int32_t pad = 0; pad < 150; ++pad) {
      std::string tag = shape;
      tag.replace(tag.find("%s"), 2, std::string(size_t(pad), 'x'));
      const std::string after = std::string(80, 'y');
      // Both tails begin right behind the tag's '>' and bring more quotes and a '>' into the same
      // block.
      for (const std::string& text : {tag + "<r a=\"1\">it's \"" + after, tag + " '\"'>" + after}) {
        const Unit u = ScanAt(text.c_str(), 0);
        ASSERT_EQ(u.kind, MK_ELEMENT) << text;
        ASSERT_EQ(u.length, int32_t(tag.size())) << text;
        EXPECT_TRUE(u.empty) << text;
      }
    }
  }
}

TEST(XmlMarkup, EndTagNameIsLeftInTheToken) {
  struct Case {
    const char* text;
    int32_t start;
    int32_t end;
  };
  // Start and End are both inclusive: "Job" in "</Job>" is 2 to 4. An empty name therefore has End
  // one below Start, and blanks after a name are not part of it.
  const Case cases[] = {
      {"</Job>", 2, 4},
      {"</Job  >", 2, 4},
      {"</ a>", 2, 1},  // a blank right after "</": empty name
      {"</>", 2, 1},
  };
  for (const Case& c : cases) {
    TXmlToken token(c.text);
    TXmlMarkup markup;
    ASSERT_EQ(ScanMarkup(token, markup, int32_t(std::strlen(c.text))), MK_END_TAG) << c.text;
    EXPECT_EQ(token.Start, c.start) << c.text;
    EXPECT_EQ(token.End, c.end) << c.text;
  }
}

// One token and one markup serve the whole walk, so a scan must not depend on what the previous
// one left in them apart from token.Next. Summing the lengths shows that the units join without
// gap or overlap.
TEST(XmlMarkup, WalksADocumentUnitByUnit) {
  const char* text = "<?xml version=\"1.0\"?>\r\n<r a='1'>t<!--c--><b/></r>\n";
  const int32_t kinds[] = {MK_PI,      MK_WHITESPACE, MK_ELEMENT, MK_TEXT,       MK_COMMENT,
                           MK_ELEMENT, MK_END_TAG,    MK_WHITESPACE, MK_END_OF_TEXT};
  TXmlToken token(text);
  TXmlMarkup markup;
  int32_t offset = 0;
  for (int32_t kind : kinds) {
    ASSERT_EQ(ScanMarkup(token, markup, int32_t(std::strlen(text))), kind) << "at " << offset;
    EXPECT_EQ(markup.Begin, offset);
    offset += markup.Length;
  }
  // The end of the text is a unit of length 0, and the token stays on the NUL.
  EXPECT_EQ(markup.Length, 0);
  EXPECT_EQ(token.Next, int32_t(std::strlen(text)));
}

// What a scan read: the unit's extent and flags, where the token stands,
// and what its kind tells.
std::string Read(int32_t kind, const TXmlMarkup& m, const TXmlToken& token) {
  // One string lets a single comparison cover all values and print both sides when they differ.
  std::string s = std::to_string(m.Length) + ' ' + std::to_string(m.MarkupFlags) + ' ' + std::to_string(token.Next);
  // The fields added here and below are compared for their own kind only; for other kinds the two
  // scans may leave different values in them.
  if (kind == MK_ELEMENT) s += ' ' + std::to_string(m.NameLength);
  if (kind == MK_END_TAG) s += ' ' + std::to_string(token.Start) + ' ' + std::to_string(token.End);
  if (kind == MK_ERROR) s += ' ' + MarkupMessage(m);
  return s;
}

// Where the processor has AVX2, ScanMarkup reads 64-byte blocks in 32-byte
// lanes; from every offset of texts whose tags, comments and CDATA sections
// run across several blocks, both widths must read the same unit.
TEST(XmlMarkup, BothLaneWidthsReadEveryUnitAlike) {
  const char* const pieces[] = {"<Job", " a=\"", " b='", "\"", "'", ">", "/>", "<!--", "-->", "<![CDATA[", "]]>",
                                "</Job>", "-", "]", " ", "\r\n", "<", "x", "<?p", "?>"};
  // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 random(20261224);
  // Both bounds of the distribution are inclusive, hence the last index.
  std::uniform_int_distribution<size_t> pick(0, sizeof pieces / sizeof pieces[0] - 1);
  std::uniform_int_distribution<int> run(0, 90);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // Of 24 pieces, 6 are runs of 0 to 90 bytes, often long enough to push what follows into
    // another block.
    for (int n = 0; n < 24; ++n) text += n % 4 == 3 ? std::string(size_t(run(random)), 'y') : pieces[pick(random)];
    const int32_t length = int32_t(text.size());
    // Starting inside names, values and closing bytes also yields the malformed and unterminated
    // units.
    for (int32_t at = 0; at < length; ++at) {
      TXmlToken wide(text.c_str()), narrow(text.c_str());
      wide.Next = narrow.Next = at;
      TXmlMarkup w, n;
      const int32_t kind = ScanMarkup(wide, w, length);
      // The kind is compared first, because it decides which fields are read next.
      ASSERT_EQ(kind, ScanMarkupNarrow(narrow, n, length)) << text << " at " << at;
      ASSERT_EQ(Read(kind, w, wide), Read(kind, n, narrow)) << text << " at " << at;
    }
  }
}

}  // namespace
