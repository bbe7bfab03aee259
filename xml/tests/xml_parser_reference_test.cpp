/*
 * Parses random and very large texts with TXmlDoc and compares the resulting table, record by
 * record, with one built by a simple second implementation. That reference takes its units from
 * ScanMarkup and rebuilds only the tree: it appends elements, matches end tags against a list of
 * open ones, and closes implicitly what was left open. Both sides must agree on offsets, lengths,
 * flags, levels, links and, where no root message replaces it, the message. The reference trades
 * speed for obviousness, so a change to the tree's rules has to be made here too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "xml/tests/xml_invariants.h"
#include "xml/xml_doc.h"
#include "xml/xml_markup.h"
#include "xml/xml_token.h"

namespace {

// The element pass in its plainest form: every end tag searches the whole
// open list, every implicit close rewrites the Parent of each child moved.
// The parser must build exactly the same table and message.
struct TReference {
  // Record 0 is the document root and exists from the start, so elements count from 1 and a link
  // of 0 means none, or the root when it is a Parent.
  std::vector<TXmlElemPos> Table{TXmlElemPos{}};
  std::string Message;

  TXmlElemPos& At(int32_t i) { return Table[size_t(i)]; }

  // With nothing open, `open` is 0 and both flags land on the root record. Only the first message
  // is kept.
  void Fault(int32_t open, const std::string& message) {
    At(0).SetFlag(EP_DOC_ILL_FORMED);
    At(open).SetFlag(EP_BAD_CONTENT);
    if (Message.empty()) Message = message;
  }

  // Turns the innermost open element x into a bare start tag and moves its children up to p,
  // directly behind x. In "<r><a><b><c/><d/></r>" b closes first, giving a the children b, c, d;
  // then a closes and r has a, b, c, d. The moved records keep the level they were opened at.
  void CloseImplicitly(std::vector<std::pair<std::string, int32_t>>& open) {
    const int32_t x = open.back().second;
    open.pop_back();
    const int32_t p = open.empty() ? 0 : open.back().second;
    At(x).SetTailLen(0);
    At(x).SetFlag(EP_NO_END_TAG);
    At(x).TotalLen = At(x).HeadLen();
    // The faulty content now belongs to p, so the mark goes with it.
    if (At(x).HasFlag(EP_BAD_CONTENT)) {
      At(x).ClearFlag(EP_BAD_CONTENT);
      At(p).SetFlag(EP_BAD_CONTENT);
    }
    const int32_t f = At(x).FirstChild;
    if (f == 0) return;
    // A first child's PrevSib holds the last child of its list. It must be read before it is
    // overwritten below.
    const int32_t last = At(f).PrevSib;
    for (int32_t c = f; c != 0; c = At(c).NextSib) At(c).Parent = p;
    // Being still open, x is the last child of p, so its NextSib was 0 and no sibling is lost.
    At(x).NextSib = f;
    At(f).PrevSib = x;
    At(f).ClearFlag(EP_FIRST_SIBLING);
    // The list of p now ends with the last moved child. If x is the first child of p, this sets
    // the PrevSib of x itself.
    At(At(p).FirstChild).PrevSib = last;
    At(x).FirstChild = 0;
  }

  void Run(const char* text) {
    const int32_t length = int32_t(std::strlen(text));
    TXmlToken token(text);
    TXmlMarkup unit;
    std::vector<std::pair<std::string, int32_t>> open;
    for (;;) {
      const int32_t kind = ScanMarkup(token, unit, length);
      const int32_t innermost = open.empty() ? 0 : open.back().second;
      if (kind == MK_ELEMENT) {
        const int32_t d = int32_t(Table.size());
        Table.push_back(TXmlElemPos{});
        // Taken after push_back, which may move the table and invalidate earlier references.
        TXmlElemPos& e = At(d);
        e.Parent = innermost;
        // Appends in constant time through the first child's PrevSib. An only child points to
        // itself there, so it is first and last at once.
        if (At(innermost).FirstChild) {
          const int32_t f = At(innermost).FirstChild;
          At(At(f).PrevSib).NextSib = d;
          e.PrevSib = At(f).PrevSib;
          At(f).PrevSib = d;
          e.FlagsLevel = uint32_t(open.size());
        } else {
          At(innermost).FirstChild = d;
          e.PrevSib = d;
          e.FlagsLevel = EP_FIRST_SIBLING | uint32_t(open.size());
        }
        e.Offset = unit.Begin;
        e.TotalLen = unit.Length;
        e.TagLens = TXmlElemPos::PackTagLens(unit.Length, 0);
        // Only a tag that isn't empty waits for an end tag.
        if (!(unit.MarkupFlags & MK_EMPTY_TAG)) open.emplace_back(std::string(text + unit.Begin + 1, size_t(unit.NameLength)), d);
      } else if (kind == MK_END_TAG) {
        // Searches from the innermost outwards, so of equal names the nearest one closes.
        int32_t pos = int32_t(open.size()) - 1;
        while (pos >= 0 && !TokenMatches(token, open[size_t(pos)].first.c_str())) --pos;
        if (pos < 0) {
          // An unmatched end tag closes nothing; it only marks the innermost open element.
          Fault(innermost, "No start tag for end tag '" + TokenText(token) + "' at offset " +
                               std::to_string(unit.Begin));
          continue;
        }
        const int32_t m = open[size_t(pos)].second;
        // From the '<' of the start tag to the end of the end tag: "<a></a>" gives 3 - 0 + 4 = 7.
        At(m).TotalLen = unit.Begin - At(m).Offset + unit.Length;
        At(m).SetTailLen(unit.Length);
        if (int32_t(open.size()) - 1 > pos) {
          At(0).SetFlag(EP_DOC_ILL_FORMED);
          // Built before the closing loop, while the innermost tag is still on the list. The
          // offset is that of the '/': in "<a><b></a>" the end tag begins at 6 and the message
          // says 7.
          if (Message.empty())
            Message = "End tag '" + TokenText(token) + "' at offset " +
                      std::to_string(token.Start - 1) + " does not match start tag '" +
                      open.back().first + "' at offset " +
                      std::to_string(At(open.back().second).Offset);
          while (int32_t(open.size()) - 1 > pos) CloseImplicitly(open);
        }
        // The elements above it are gone, so this removes the matched one.
        open.pop_back();
      } else if (kind == MK_ERROR) {
        Fault(innermost, MarkupMessage(unit));
      } else if (kind == MK_END_OF_TEXT) {
        if (!open.empty()) {
          At(0).SetFlag(EP_DOC_ILL_FORMED);
          if (Message.empty())
            Message = "Element '" + open.back().first + "' at offset " +
                      std::to_string(At(open.back().second).Offset) + " not ended";
          while (!open.empty()) CloseImplicitly(open);
        }
        return;
      }
    }
  }
};

// Flags and level share one word, as do the two tag lengths, so eight comparisons cover them all.
bool SameRecord(const TXmlElemPos& a, const TXmlElemPos& b) {
  return a.Offset == b.Offset && a.TotalLen == b.TotalLen && a.TagLens == b.TagLens &&
         a.FlagsLevel == b.FlagsLevel && a.Parent == b.Parent && a.FirstChild == b.FirstChild &&
         a.NextSib == b.NextSib && a.PrevSib == b.PrevSib;
}

TEST(XmlParserReference, RandomDocumentsBuildTheReferenceTable) {
  const char* const pieces[] = {
      "<a>",   "<b>",    "<a=b>", "<a[1]>", "<ab>",  "</a>",   "</b>",          "</a=b>",
      "</a[1]>", "</ a>", "</ab>", "<c/>",  "<a b='>'/>", "x", " ",        "<!--c-->",
      "<1>",   "<!x>",   "</b2>", "<?p?>",  "<![CDATA[]]>", "<!DOCTYPE r [<!X>]>", "<a",
      "'",     ">",      "<",
      // Tags, comments and sections longer than a block of 16 or 64 bytes, read by blocks.
      "<a v='yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy' w=\"'>'\" x='\"'>", " yyyyyyyyyyyyyyyy ",
      "<!--yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy-->", "<![CDATA[yyyyyyyyyyyyyyyyyyyyyyyyyyyy]]>",
  };
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> pick(0, sizeof(pieces) / sizeof(pieces[0]) - 1);
  std::uniform_int_distribution<int> count(1, 40);
  // One document is reused for all rounds, so anything left from an earlier text would show up as
  // a difference.
  TXmlDoc doc;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = count(random); n > 0; --n) text += pieces[pick(random)];
    doc.SetText(text.c_str());
    TReference ref;
    ref.Run(text.c_str());
    ASSERT_EQ(CheckXmlInvariants(doc), "") << text;
    ASSERT_EQ(doc.UsedCount, int32_t(ref.Table.size())) << text;
    // The reference fills in only the flags and first child of the root record, so the root isn't
    // compared as a whole.
    ASSERT_EQ(doc.RecordAt(0).FlagsLevel, ref.Table[0].FlagsLevel) << text;
    for (int32_t i = 1; i < doc.UsedCount; ++i) {
      ASSERT_TRUE(SameRecord(doc.RecordAt(i), ref.Table[size_t(i)])) << text << " record " << i;
    }
    // Root messages replace the pass's message; compare the pass's otherwise.
    const int32_t first = ref.Table[0].FirstChild;
    // True for exactly one top-level element.
    if (first != 0 && ref.Table[size_t(first)].NextSib == 0) {
      ASSERT_EQ(doc.GetParseMessage(), ref.Message) << text;
    }
  }
}

// Texts whose table outgrows its first segment during the pass, with
// siblings, parents and moved children on both sides of the boundary.
TEST(XmlParserReference, TablesAcrossSegmentsBuildTheReferenceTable) {
  const auto repeat = [](const char* piece, int n) {
    std::string s;
    while (n-- > 0) s += piece;
    return s;
  };
  // The nesting stays at about 40000 levels because the reference has no depth limit, while the
  // parser refuses levels above EP_LEVEL_MAX.
  const std::string texts[] = {
      "<r>" + repeat("<c/>", 70000) + "</r>",
      "<r>" + repeat("<a><b/>", 40000) + "</r>",
      "<r>" + repeat("<a>", 30000) + repeat("<b/>", 40000) + "</a></r>",
  };
  TXmlDoc doc;
  for (const std::string& text : texts) {
    doc.SetText(text.c_str());
    TReference ref;
    ref.Run(text.c_str());
    // Makes sure the text really reaches a second segment.
    ASSERT_GT(doc.UsedCount, TXmlDoc::SEGMENT_RECORDS);
    ASSERT_EQ(doc.UsedCount, int32_t(ref.Table.size()));
    ASSERT_EQ(doc.RecordAt(0).FlagsLevel, ref.Table[0].FlagsLevel);
    for (int32_t i = 1; i < doc.UsedCount; ++i) ASSERT_TRUE(SameRecord(doc.RecordAt(i), ref.Table[size_t(i)])) << i;
    // All three texts have r as their single root, so no root message interferes.
    EXPECT_EQ(doc.GetParseMessage(), ref.Message);
  }
}

}  // namespace
