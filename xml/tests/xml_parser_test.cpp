#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "xml/tests/xml_invariants.h"
#include "xml/xml_doc.h"
#include "xml/xml_markup.h"
#include "xml/xml_open_tags.h"
#include "xml/xml_token.h"

namespace {

// One element record with its lengths and level unpacked.
struct Rec {
  int32_t Offset, TotalLen, HeadLen, TailLen, Level;
  uint32_t Flags;
  int32_t Parent, FirstChild, NextSib, PrevSib;
  bool operator==(const Rec& o) const {
    return Offset == o.Offset && TotalLen == o.TotalLen && HeadLen == o.HeadLen &&
           TailLen == o.TailLen && Level == o.Level && Flags == o.Flags && Parent == o.Parent &&
           FirstChild == o.FirstChild && NextSib == o.NextSib && PrevSib == o.PrevSib;
  }
};

std::ostream& operator<<(std::ostream& os, const Rec& r) {
  return os << "{" << r.Offset << ", " << r.TotalLen << ", " << r.HeadLen << ", " << r.TailLen
            << ", L" << r.Level << ", 0x" << std::hex << r.Flags << std::dec << ", P" << r.Parent
            << ", FC" << r.FirstChild << ", NS" << r.NextSib << ", PS" << r.PrevSib << "}";
}

std::vector<Rec> Records(const TXmlDoc& doc) {
  std::vector<Rec> out;
  for (int32_t i = 1; i < doc.UsedCount; ++i) {
    const TXmlElemPos& e = doc.RecordAt(i);
    out.push_back(Rec{e.Offset, e.TotalLen, e.HeadLen(), e.TailLen(), e.Level(),
                      e.FlagsLevel & ~uint32_t(EP_LEVEL_MAX), e.Parent, e.FirstChild, e.NextSib,
                      e.PrevSib});
  }
  return out;
}

constexpr uint32_t FIRST = EP_FIRST_SIBLING;
constexpr uint32_t NO_END = EP_NO_END_TAG;
constexpr uint32_t BAD = EP_BAD_CONTENT;

// Parses `text` and checks the document's structure, whatever the result.
bool Parse(TXmlDoc& doc, const char* text) {
  const bool ok = doc.SetText(text);
  EXPECT_EQ(CheckXmlInvariants(doc), "") << (text ? text : "(null)");
  EXPECT_EQ(ok, doc.GetParseMessage().empty()) << (text ? text : "(null)");
  EXPECT_EQ(doc.ParentIdx | doc.CurIdx | doc.ChildIdx, 0);
  EXPECT_EQ(doc.CurKind, 0u);
  return ok;
}

TEST(XmlParser, ResultsAndMessages) {
  struct Case {
    const char* text;
    const char* message;  // "" when well-formed
    int32_t elements;
  };
  const Case cases[] = {
      {nullptr, "Empty document", 0},
      {"", "Empty document", 0},
      {"hello", "No root element", 0},
      {"<?xml version=\"1.0\"?>", "No root element", 0},
      {"</a>", "No root element", 0},
      {"<?>", "No root element", 0},
      {"x<?><r/>", "", 1},
      {"<a/>", "", 1},
      {"<a/><b/>", "Root element has sibling", 2},
      {"<a><b></a>", "End tag 'a' at offset 7 does not match start tag 'b' at offset 3", 2},
      {"<a><b><d/></b2></a>", "No start tag for end tag 'b2' at offset 10", 3},
      {"<a>", "Element 'a' at offset 0 not ended", 1},
      {"<a b/>", "Element 'a' at offset 0 not ended", 1},
      {"<r><!-- x</r>", "Comment at offset 3 unterminated", 1},
      {"<r><![CDATA[<x>]]></r>", "", 1},
      {"<r><!--></r>", "", 1},
      {"<r>1>2</r>", "", 1},
      {"<?xml version=\"1.0\"?>\r\n<r/>", "", 1},
      {"<r a='>'/>", "", 1},
      {"<a></a >", "", 1},
      {"<a></A>", "No start tag for end tag 'A' at offset 3", 1},
      {"<a></b></a>", "No start tag for end tag 'b' at offset 3", 1},
      {"<a=b></a>", "", 1},
      {"<a[1]></a>", "", 1},
      {"<a=b=c></a=b>", "", 1},
      {"<a></a[1]>", "No start tag for end tag 'a[1]' at offset 3", 1},
      {"<a></ab>", "No start tag for end tag 'ab' at offset 3", 1},
      {"<a></a x>", "", 1},
      {"<a></a", "Element end tag at offset 3 unterminated", 1},
      {"<r><?>x</r>", "", 1},
      {"<r><?p</r>", "Processing instruction at offset 3 unterminated", 1},
      {"<ab></a>", "No start tag for end tag 'a' at offset 4", 1},
      {"<a><a></a></a>", "", 2},
      {"<!DOCTYPE r [<!ELEMENT r ANY>]><r/>", "", 1},
      {"<!DOCTYPE r [<!X>]><r/>", "", 1},
      {"<!DOCTYPE r [<!X <!ELEMENT r ANY>]><r/>", "Incorrect ! tag at offset 0", 1},
      {"<r/>junk", "", 1},
      {"junk<r/>", "", 1},
      {"<r><!DOCTYPE x></r>", "", 1},
      {"<a> </ a></a>", "No start tag for end tag '' at offset 4", 1},
      {"<a></a/>", "", 1},
      {"<a><1></b></a>", "Incorrect tag name character at offset 3", 1},
      {"<r><a></r></a>", "End tag 'r' at offset 7 does not match start tag 'a' at offset 3", 2},
      {"<a><b><c/>", "Root element has sibling", 3},
      {"\xEF\xBB\xBF<r/>", "", 1},  // a byte-order mark is character data
      {"<\xB1\xED \xC3\xFB='\xD6\xB5'></\xB1\xED>", "", 1},  // 表 名='值'
  };
  for (const Case& c : cases) {
    TXmlDoc doc;
    const bool ok = Parse(doc, c.text);
    const char* shown = c.text ? c.text : "(null)";
    EXPECT_EQ(ok, *c.message == '\0') << shown;
    EXPECT_EQ(doc.GetParseMessage(), c.message) << shown;
    EXPECT_EQ(doc.UsedCount - 1, c.elements) << shown;
    EXPECT_EQ(doc.RecordAt(0).FirstChild, c.elements > 0 ? 1 : 0) << shown;
    // The three root messages come without the ill-formed mark of their own.
    const std::string& m = doc.GetParseMessage();
    const bool rootMessage =
        m == "Empty document" || m == "No root element" || m == "Root element has sibling";
    if (!ok && !rootMessage) {
      EXPECT_TRUE(doc.RecordAt(0).HasFlag(EP_DOC_ILL_FORMED)) << shown;
    }
  }
}

TEST(XmlParser, RootMessagesDoNotMarkTheDocument) {
  TXmlDoc doc;
  EXPECT_FALSE(Parse(doc, "<a/><b/>"));
  EXPECT_EQ(doc.RecordAt(0).FlagsLevel, 0u);
  EXPECT_EQ(Records(doc), (std::vector<Rec>{{0, 4, 4, 0, 0, FIRST, 0, 0, 2, 2},
                                            {4, 4, 4, 0, 0, 0, 0, 0, 0, 1}}));
}

TEST(XmlParser, WellFormedRecords) {
  TXmlDoc doc;
  ASSERT_TRUE(Parse(doc, "<a/>"));
  EXPECT_EQ(Records(doc), (std::vector<Rec>{{0, 4, 4, 0, 0, FIRST, 0, 0, 0, 1}}));
  const TXmlElemPos& root = doc.RecordAt(0);
  EXPECT_EQ(root.TotalLen, 4);
  EXPECT_EQ(root.FirstChild, 1);

  ASSERT_TRUE(Parse(doc, "<m>\r\n <x k='1'>t</x >\r\n <y/><z></z/></m>"));
  EXPECT_EQ(Records(doc), (std::vector<Rec>{{0, 40, 3, 4, 0, FIRST, 0, 2, 0, 1},
                                            {6, 15, 9, 5, 1, FIRST, 1, 0, 3, 4},
                                            {24, 4, 4, 0, 1, 0, 1, 0, 4, 2},
                                            {28, 8, 3, 5, 1, 0, 1, 0, 0, 3}}));
}

TEST(XmlParser, ImplicitClosingMovesChildrenUp) {
  struct Case {
    const char* text;
    std::vector<Rec> records;
    uint32_t rootFlags;
  };
  const uint32_t ILL = EP_DOC_ILL_FORMED;
  const Case cases[] = {
      {"<a><b></a>",
       {{0, 10, 3, 4, 0, FIRST, 0, 2, 0, 1}, {3, 3, 3, 0, 1, FIRST | NO_END, 1, 0, 0, 2}},
       ILL},
      // </b2> matches nothing and marks b; </a> then closes b, d moves up
      // beside it and b's mark moves on to a.
      {"<a><b><d/></b2></a>",
       {{0, 19, 3, 4, 0, FIRST | BAD, 0, 2, 0, 1},
        {3, 3, 3, 0, 1, FIRST | NO_END, 1, 0, 3, 3},
        {6, 4, 4, 0, 2, 0, 1, 0, 0, 2}},
       ILL},
      // Two levels close at once: c and d end up under r, twice moved.
      {"<r><a><b><c/><d/></r>",
       {{0, 21, 3, 4, 0, FIRST, 0, 2, 0, 1},
        {3, 3, 3, 0, 1, FIRST | NO_END, 1, 0, 3, 5},
        {6, 3, 3, 0, 2, NO_END, 1, 0, 4, 2},
        {9, 4, 4, 0, 3, 0, 1, 0, 5, 3},
        {13, 4, 4, 0, 3, 0, 1, 0, 0, 4}},
       ILL},
      // The end of the text closes everything; the children reach the top level.
      {"<a><b><c/>",
       {{0, 3, 3, 0, 0, FIRST | NO_END, 0, 0, 2, 3},
        {3, 3, 3, 0, 1, NO_END, 0, 0, 3, 1},
        {6, 4, 4, 0, 2, 0, 0, 0, 0, 2}},
       ILL},
      // An error inside c travels up through every implicit close.
      {"<a><b><c><1></a>",
       {{0, 16, 3, 4, 0, FIRST | BAD, 0, 2, 0, 1},
        {3, 3, 3, 0, 1, FIRST | NO_END, 1, 0, 3, 3},
        {6, 3, 3, 0, 2, NO_END, 1, 0, 0, 2}},
       ILL},
      // After an ignored end tag b opens inside a; both close at </r>, and
      // x, moved once with a's children, keeps its place before b.
      {"<r><a><x/></r2><b><y/></r>",
       {{0, 26, 3, 4, 0, FIRST | BAD, 0, 2, 0, 1},
        {3, 3, 3, 0, 1, FIRST | NO_END, 1, 0, 3, 5},
        {6, 4, 4, 0, 2, 0, 1, 0, 4, 2},
        {15, 3, 3, 0, 2, NO_END, 1, 0, 5, 3},
        {18, 4, 4, 0, 3, 0, 1, 0, 0, 4}},
       ILL},
      // a closes into s at </s>, then b closes into r at </r>: each chain of
      // moved children gets its final parent.
      {"<r><s><a><x/></s><b><y/></r>",
       {{0, 28, 3, 4, 0, FIRST, 0, 2, 0, 1},
        {3, 14, 3, 4, 1, FIRST, 1, 3, 5, 6},
        {6, 3, 3, 0, 2, FIRST | NO_END, 2, 0, 4, 4},
        {9, 4, 4, 0, 3, 0, 2, 0, 0, 3},
        {17, 3, 3, 0, 1, NO_END, 1, 0, 6, 2},
        {20, 4, 4, 0, 2, 0, 1, 0, 0, 5}},
       ILL},
      // An end tag with nothing open marks the root record itself.
      {"<r><a></r></a>",
       {{0, 10, 3, 4, 0, FIRST, 0, 2, 0, 1}, {3, 3, 3, 0, 1, FIRST | NO_END, 1, 0, 0, 2}},
       ILL | BAD},
  };
  for (const Case& c : cases) {
    TXmlDoc doc;
    EXPECT_FALSE(Parse(doc, c.text)) << c.text;
    EXPECT_EQ(Records(doc), c.records) << c.text;
    EXPECT_EQ(doc.RecordAt(0).FlagsLevel, c.rootFlags) << c.text;
  }
}

TEST(XmlParser, OnlyTheFirstErrorIsReported) {
  TXmlDoc doc;
  EXPECT_FALSE(Parse(doc, "<a><1></b><!x></a"));
  EXPECT_EQ(doc.GetParseMessage(), "Incorrect tag name character at offset 3");
  // The root messages replace the element pass's message.
  EXPECT_FALSE(Parse(doc, "<1></b>"));
  EXPECT_EQ(doc.GetParseMessage(), "No root element");
}

TEST(XmlParser, FirstReservationIsOneRecordPer64Bytes) {
  TXmlDoc doc;
  const std::string text = "<r>" + std::string(64 * 100, ' ') + "</r>";
  Parse(doc, text.c_str());
  EXPECT_EQ(doc.Capacity, int32_t(text.size() / 64 + 8));
}

// Beyond the first reservation the table grows at the rate met so far, so a
// text denser in elements than the first guess ends close to what it needs;
// one whose elements crowd at its end still grows by an eighth at least.
TEST(XmlParser, TableGrowsToWhatTheRestOfTheTextNeeds) {
  struct TCase {
    std::string Text;
    int32_t Elements;
  } const cases[] = {
      {"<r>" + [] { std::string s; for (int i = 0; i < 20000; ++i) s += "<a/>"; return s; }() + "</r>", 20001},
      {"<r>" + std::string(100000, ' ') + [] { std::string s; for (int i = 0; i < 5000; ++i) s += "<a/>"; return s; }() +
           "</r>", 5001},
  };
  for (const TCase& c : cases) {
    TXmlDoc doc;
    ASSERT_TRUE(Parse(doc, c.Text.c_str()));
    ASSERT_EQ(doc.UsedCount, c.Elements + 1);
    EXPECT_LE(doc.Capacity, doc.UsedCount + doc.UsedCount / 8 + 64) << c.Elements;
  }
}

TEST(XmlParser, OpenTagStackGrowsToTwiceItsRoomPlusSix) {
  const char* text = "<a>";
  TXmlOpenTags open;
  open.Start(text);
  std::vector<int32_t> rooms;
  for (int32_t depth = 1; depth <= 42; ++depth) {
    TXmlToken token(text);
    ScanMarkup(token, open.ScanSlot(), int32_t(std::strlen(text)));
    open.Push(depth, 0);
    rooms.push_back(open.Room());
  }
  EXPECT_EQ(rooms[4], 6);    // five open
  EXPECT_EQ(rooms[5], 18);   // the sixth grows the stack
  EXPECT_EQ(rooms[16], 18);
  EXPECT_EQ(rooms[17], 42);  // the eighteenth
  EXPECT_EQ(rooms[41], 90);
  for (int32_t pos = 0; pos < 42; ++pos) {
    ASSERT_EQ(open.IndexAt(pos), pos + 1);
    ASSERT_EQ(open.NameAt(pos), "a");
  }
  // A pass that grew the stack this far gives it back; a smaller one is kept.
  open.Start(text);
  EXPECT_EQ(open.Room(), 6);
  EXPECT_EQ(open.Depth(), 0);
  for (int32_t depth = 1; depth <= 18; ++depth) {
    TXmlToken token(text);
    ScanMarkup(token, open.ScanSlot(), int32_t(std::strlen(text)));
    open.Push(depth, 0);
  }
  open.Start(text);
  EXPECT_EQ(open.Room(), 42);
  EXPECT_EQ(open.Depth(), 0);
}

// The tree behind the lookups, once a miss has switched it on, gives what a
// walk of the stack gives: for names that share all but their last byte, a
// name and its form before a terminator, names holding ' ' or '/' (which the
// class accepts even though the scanner never makes them), the same name
// open twice, after closes have taken splits and leaves back out, and for
// a form that ends before one of several bytes sharing their high four bits,
// or beside bytes that share none; and where the filter in front of the tree
// decides, for forms of 15 bytes and more (which it counts together), for
// one that ends at the 15th byte, for the empty form, and for names it must
// forget once they close. Each lookup runs once with another tag innermost,
// so that the filter and the tree answer it, and once twice over with the
// step's own tags alone, so that the second, with every open tag in the tree
// after a miss, has the tree answer for the innermost tag too.
TEST(XmlParser, OpenTagLookupsAnswerAsTheWalk) {
  // "+name" opens, "-" closes the innermost, "?name" looks up.
  const char* const steps[] = {
      "+r",   "?zz",  "+pppq", "+pppr", "+ppp=x", "?ppp", "?pppq", "?pppr", "?pp",  "?pppq=",
      "+a b", "?a",   "?a b",  "+c/d",  "?c",     "?c/d", "?c/",   "+e[1]", "+e[1]", "?e[1",
      "?e",   "-",    "?e",    "-",     "?e",     "-",    "?c",    "?a",    "-",     "?a",
      "?ppp", "-",    "?ppp",  "?pppr", "-",      "?pppr", "?pppq", "-",    "?pppq", "?r",
      "+abZ", "+ab[", "?ab",   "-",     "+abY",   "?ab",   "+abc",  "?ab",  "+ab]",  "?ab",
      "?ab]", "-",    "-",     "-",     "-",      "?ab",   "+",     "?",    "-",     "?r",
      "+k0123456789abc=z", "?k0123456789abc", "?k0123456789abc=", "?k0123456789abc=z", "?k0123456789abd",
      "-", "?k0123456789abc", "+m0123456789abcd=y", "?m0123456789abcd", "?m0123456789abce",
      "-", "?m0123456789abcd", "+=a", "?", "?=a", "-", "?", "?r",
  };
  std::string text = "z";  // the name of the innermost tag during lookups
  std::vector<int32_t> at;
  for (const char* step : steps) {
    at.push_back(int32_t(text.size()));
    text += step;
  }
  TXmlOpenTags open;
  std::vector<std::string> names;  // the walk's stack
  const auto push = [&](int32_t begin, const std::string& name) {
    TXmlMarkup& slot = open.ScanSlot();
    slot.Begin = begin;
    slot.NameLength = int32_t(name.size());
    open.Push(int32_t(names.size() + 1), 0);
    names.push_back(name);
  };
  for (const bool otherInnermost : {true, false}) {
    open.Start(text.c_str());
    names.clear();
    for (size_t k = 0; k < at.size(); ++k) {
      const std::string name = steps[k] + (steps[k][0] == '-' ? 0 : 1);
      if (steps[k][0] == '+') {
        push(at[k], name);
      } else if (steps[k][0] == '-') {
        open.Pop();
        names.pop_back();
      } else {
        if (otherInnermost) push(-1, "z");
        TXmlToken token(text.c_str());
        token.Start = at[k] + 1;
        token.End = token.Start + int32_t(name.size()) - 1;
        int32_t expected = int32_t(names.size()) - 1;
        while (expected >= 0 && !TokenMatches(token, names[size_t(expected)].c_str())) --expected;
        for (int lookup = otherInnermost ? 1 : 2; lookup > 0; --lookup)
          EXPECT_EQ(open.FindMatch(token), expected)
              << "step " << k << ": " << steps[k] << (otherInnermost ? "" : ", own tags alone");
        if (otherInnermost) {
          open.Pop();
          names.pop_back();
        }
      }
    }
  }
}

TEST(XmlParser, DeepNestingIsWellFormed) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "<e" + std::to_string(i) + ">";
  for (int i = 99; i >= 0; --i) text += "</e" + std::to_string(i) + ">";
  TXmlDoc doc;
  ASSERT_TRUE(Parse(doc, text.c_str()));
  EXPECT_EQ(doc.RecordAt(100).Level(), 99);
  EXPECT_EQ(doc.RecordAt(1).TotalLen, int32_t(text.size()));
}

// Lengths and depths beyond the record's fields are refused, with a message
// naming the tag's offset; up to the limits they are stored as they are.
TEST(XmlParser, FieldLimits) {
  TXmlDoc doc;
  const std::string longest = "<r" + std::string(EP_HEAD_LEN_MAX - 3, ' ') + ">";
  ASSERT_TRUE(Parse(doc, (longest + "</r>").c_str()));
  EXPECT_EQ(doc.RecordAt(1).HeadLen(), EP_HEAD_LEN_MAX);
  EXPECT_EQ(doc.RecordAt(1).TailLen(), 4);

  const std::string tooLong = "<x" + std::string(EP_HEAD_LEN_MAX - 2, ' ') + ">";
  EXPECT_FALSE(Parse(doc, ("<r>" + tooLong + "</x></r>").c_str()));
  EXPECT_EQ(doc.GetParseMessage(), "Element tag at offset 3 too long");
  EXPECT_EQ(doc.UsedCount, 2);  // r only
  EXPECT_TRUE(doc.RecordAt(1).HasFlag(EP_BAD_CONTENT));

  const std::string endTag = "</r" + std::string(EP_TAIL_LEN_MAX - 4, ' ') + ">";
  ASSERT_TRUE(Parse(doc, ("<r>" + endTag).c_str()));
  EXPECT_EQ(doc.RecordAt(1).TailLen(), EP_TAIL_LEN_MAX);
  EXPECT_EQ(doc.RecordAt(1).HeadLen(), 3);

  const std::string longEnd = "</r" + std::string(EP_TAIL_LEN_MAX - 3, ' ') + ">";
  EXPECT_FALSE(Parse(doc, ("<r>" + longEnd).c_str()));
  EXPECT_EQ(doc.GetParseMessage(), "Element end tag at offset 3 too long");
  EXPECT_TRUE(doc.RecordAt(1).HasFlag(EP_NO_END_TAG));
}

TEST(XmlParser, NestingLimit) {
  const int32_t levels = EP_LEVEL_MAX + 1;  // levels 0 to 65535 fit
  std::string open;
  std::string close;
  for (int32_t i = 0; i < levels; ++i) {
    open += "<a>";
    close += "</a>";
  }
  TXmlDoc doc;
  ASSERT_TRUE(Parse(doc, (open + close).c_str()));
  EXPECT_EQ(doc.RecordAt(levels).Level(), EP_LEVEL_MAX);

  EXPECT_FALSE(Parse(doc, (open + "<b/>" + close).c_str()));
  EXPECT_EQ(doc.GetParseMessage(),
            "Element tag at offset " + std::to_string(3 * levels) + " nested too deep");
  EXPECT_EQ(doc.UsedCount, levels + 1);
  EXPECT_TRUE(doc.RecordAt(levels).HasFlag(EP_BAD_CONTENT));
}

// A name with several forms ("t=a]z": "t", "t=a", "t=a]z") is found by any
// of them, also among other names that share the form but go on with a byte
// that ends no form.
TEST(XmlParser, EndTagsNameTheFormsOfDistinctNames) {
  struct TCase {
    const char* Text;
    const char* Message;
  } const cases[] = {
      {"<a=1=x><b=2[y></b=2></a=1>", ""},
      {"<t=a]z><t=a0x><t=a\\y></t=a>",
       "End tag 't=a' at offset 22 does not match start tag 't=a\\y' at offset 14"},
      {"<r><t=a0x><t=a\\y><t=a\xB0[x></t=a></r>", "No start tag for end tag 't=a' at offset 25"},
      {"<r><t=a=b><t=a=c></t=a=b></r>",
       "End tag 't=a=b' at offset 18 does not match start tag 't=a=c' at offset 10"},
  };
  for (const TCase& c : cases) {
    TXmlDoc doc;
    EXPECT_EQ(Parse(doc, c.Text), c.Message[0] == '\0') << c.Text;
    EXPECT_EQ(doc.GetParseMessage(), c.Message) << c.Text;
  }
}

// Shapes that cost quadratic time when every end tag walks the whole stack
// or every implicit close rewrites the children moved up before; each runs
// in milliseconds here.
TEST(XmlParser, HostileShapesStayLinear) {
  const int depth = 20000;
  std::string deep;
  for (int i = 0; i < depth; ++i) deep += "<a>";

  std::string unmatched = deep;
  for (int i = 0; i < 100000; ++i) unmatched += "</b>";
  for (int i = 0; i < 100000; ++i) unmatched += "</a=x>";
  for (int i = 0; i < depth; ++i) unmatched += "</a>";
  TXmlDoc doc;
  EXPECT_FALSE(Parse(doc, unmatched.c_str()));
  EXPECT_EQ(doc.GetParseMessage(),
            "No start tag for end tag 'b' at offset " + std::to_string(3 * depth));

  std::string children = deep;
  for (int i = 0; i < 100000; ++i) children += "<x/>";
  EXPECT_FALSE(Parse(doc, children.c_str()));
  EXPECT_EQ(doc.GetParseMessage(), "Root element has sibling");
  EXPECT_EQ(doc.UsedCount, depth + 100000 + 1);
  EXPECT_EQ(doc.RecordAt(depth + 1).Parent, 0);
  EXPECT_EQ(doc.RecordAt(depth + 1).Level(), depth);

  // Many terminators in one name: every prefix before '[' is a name an end
  // tag may use.
  const std::string name = "n" + std::string(5000, '[');
  std::string brackets;
  for (int i = 0; i < 2000; ++i) brackets += "<" + name + ">";
  for (int i = 0; i < 2000; ++i) brackets += "</n[[x>";
  for (int i = 0; i < 2000; ++i) brackets += "</n[[>";
  EXPECT_FALSE(Parse(doc, brackets.c_str()));
  EXPECT_EQ(doc.GetParseMessage(), "No start tag for end tag 'n[[x' at offset " +
                                       std::to_string(2000 * (name.size() + 2)));
  EXPECT_EQ(doc.RecordAt(1).TailLen(), 6);  // the last "</n[[>" closed the outermost
}

}  // namespace
