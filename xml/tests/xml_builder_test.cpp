#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "xml/tests/worked_example.h"
#include "xml/tests/xml_invariants.h"
#include "xml/xml_doc.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n";

#define EXPECT_SOUND(doc) EXPECT_EQ(CheckXmlInvariants(doc), "") << (doc).Text()

// The request body composed step by step: the length of the text after each
// call, and at the end the whole text and every record.
TEST(AddElement, ComposesTheRequestBodyStepByStep) {
  TXmlDoc doc;
  struct TStep {
    std::function<bool(TXmlDoc&)> Call;
    size_t Length;
  };
  const TStep steps[] = {
      {[](TXmlDoc& d) { return !d.SetText(kDeclaration); }, 42},
      {[](TXmlDoc& d) { return d.AddElement("Message", nullptr, 0); }, 54},
      {[](TXmlDoc& d) { return d.SetAttribute(d.CurIdx, "ClientID", "C01"); }, 69},
      {[](TXmlDoc& d) { return d.EnterElement() && d.ParentIdx == 1 && d.CurIdx == 0; }, 69},
      {[](TXmlDoc& d) { return d.AddElement("Naming", "1001:192.0.2.10:7", 0); }, 116},
      {[](TXmlDoc& d) { return d.AddElement("SetSplit", nullptr, 0); }, 129},
      {[](TXmlDoc& d) { return d.SetAttribute(d.CurIdx, "DisplayID", "1001"); }, 146},
      {[](TXmlDoc& d) { return d.SetAttribute(d.CurIdx, "Count", 4); }, 156},
      {[](TXmlDoc& d) {
         return d.AddElement("FullScreen", nullptr, 0) && d.SetAttribute(d.CurIdx, "DisplayID", "1001") &&
                d.SetAttribute(d.CurIdx, "ScreenNo", 2);
       },
       201},
      {[](TXmlDoc& d) {
         return d.AddElement("QueryScreen", nullptr, 0) &&
                d.SetAttribute(d.CurIdx, "DisplayID", "1001") && d.SetAttribute(d.CurIdx, "ScreenNo", -1);
       },
       248},
      {[](TXmlDoc& d) { return d.AddElement("System", nullptr, 0); }, 259},
  };
  int number = 1;
  for (const TStep& step : steps) {
    SCOPED_TRACE("step " + std::to_string(number++));
    ASSERT_TRUE(step.Call(doc));
    EXPECT_EQ(doc.DocText.size(), step.Length);
    EXPECT_SOUND(doc);
  }
  EXPECT_EQ(doc.GetText(), kWorkedExampleRequest);

  struct TRow {
    int32_t Offset, TotalLen, HeadLen, TailLen, Level;
    bool First;
    int32_t Parent, FirstChild, NextSib, PrevSib;
  };
  const TRow table[] = {
      {0, 259, 0, 0, 0, false, 0, 1, 0, 0},     {42, 215, 24, 10, 0, true, 0, 2, 0, 1},
      {68, 34, 8, 9, 1, true, 1, 0, 3, 6},      {104, 38, 38, 0, 1, false, 1, 0, 4, 2},
      {144, 43, 43, 0, 1, false, 1, 0, 5, 3},   {189, 45, 45, 0, 1, false, 1, 0, 6, 4},
      {236, 9, 9, 0, 1, false, 1, 0, 0, 5},
  };
  ASSERT_EQ(doc.UsedCount, 7);
  for (int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    const TXmlElemPos& e = doc.RecordAt(i);
    const TRow& r = table[i];
    EXPECT_EQ(e.Offset, r.Offset);
    EXPECT_EQ(e.TotalLen, r.TotalLen);
    EXPECT_EQ(e.HeadLen(), r.HeadLen);
    EXPECT_EQ(e.TailLen(), r.TailLen);
    EXPECT_EQ(e.Level(), r.Level);
    EXPECT_EQ(e.HasFlag(EP_FIRST_SIBLING), r.First);
    EXPECT_EQ(e.FlagsLevel & ~(EP_FIRST_SIBLING | uint32_t(EP_LEVEL_MAX)), 0u);
    EXPECT_EQ(e.Parent, r.Parent);
    EXPECT_EQ(e.FirstChild, r.FirstChild);
    EXPECT_EQ(e.NextSib, r.NextSib);
    EXPECT_EQ(e.PrevSib, r.PrevSib);
  }
  // The table is what a parse of the text gives.
  TXmlDoc parsed;
  EXPECT_TRUE(parsed.SetText(doc.GetText().data()));
}

struct TAddCase {
  const char* Name;
  const char* Text;
  int Flags;
  const char* Expected;
};

TEST(AddElement, WritesEachFlagsLayout) {
  const TAddCase cases[] = {
      {"a", nullptr, 0, "<a/>\r\n"},
      {"a", "", 0, "<a/>\r\n"},
      {"a", nullptr, XmlAddSpacedEmpty, "<a />\r\n"},
      {"a", nullptr, XmlAddUnended, "<a>\r\n"},
      {"a", nullptr, XmlAddUnended | XmlAddSpacedEmpty, "<a>\r\n"},
      {"a", nullptr, XmlAddNoBreak, "<a/>"},
      {"a", "x<y & z's", 0, "<a>x&lt;y &amp; z's</a>\r\n"},
      {"a", "x<y & z's", XmlEscQuotes, "<a>x&lt;y &amp; z&apos;s</a>\r\n"},
      {"a", "x<y & z's", XmlAddCData, "<a><![CDATA[x<y & z's]]></a>\r\n"},
      {"a", "x]]>y", XmlAddCData | XmlAddNoBreak, "<a><![CDATA[x]]]]><![CDATA[>y]]></a>"},
      {"a", "&amp;&x", XmlEscKeepEntities, "<a>&amp;&amp;x</a>\r\n"},
      {"a", "t", XmlAddSpacedEmpty, "<a>t</a>\r\n"},
      // GB2312 name and text (中 and 文) are written as they are.
      {"\xD6\xD0", "\xCE\xC4", 0, "<\xD6\xD0>\xCE\xC4</\xD6\xD0>\r\n"},
  };
  for (const TAddCase& c : cases) {
    TXmlDoc doc;
    ASSERT_TRUE(doc.AddElement(c.Name, c.Text, c.Flags)) << c.Expected;
    EXPECT_EQ(doc.GetText(), c.Expected);
    EXPECT_SOUND(doc);
    const TXmlElemPos& e = doc.RecordAt(1);
    EXPECT_EQ(e.HasFlag(EP_NO_END_TAG), (c.Flags & XmlAddUnended) != 0) << c.Expected;
    EXPECT_EQ(doc.CurIdx, 1);
    EXPECT_EQ(doc.CurKind, 1u);
  }
}

TEST(AddElement, OpensUpAParentForItsFirstChild) {
  struct TCase {
    const char* Parent;  // parsed, or written by AddElement with ParentFlags
    int ParentFlags;
    int ChildFlags;
    const char* Expected;
  } const cases[] = {
      {nullptr, 0, 0, "<a>\r\n<b/>\r\n</a>\r\n"},
      {nullptr, XmlAddSpacedEmpty, 0, "<a >\r\n<b/>\r\n</a>\r\n"},
      {nullptr, XmlAddUnended, 0, "<a>\r\n<b/>\r\n</a>\r\n"},
      {nullptr, 0, XmlAddNoBreak, "<a><b/></a>\r\n"},
      {nullptr, XmlAddUnended, XmlAddNoBreak, "<a><b/></a>\r\n"},
      {nullptr, XmlAddUnended | XmlAddNoBreak, XmlAddNoBreak, "<a><b/></a>"},
      {"<a></a>", 0, 0, "<a>\r\n<b/>\r\n</a>"},
      {"<a></a >", 0, XmlAddNoBreak, "<a><b/></a >"},
      {"<a k='1'/>", 0, 0, "<a k='1'>\r\n<b/>\r\n</a>"},
      // Before, with nothing to stand before, still opens the parent.
      {"<a/>", 0, XmlAddBefore, "<a>\r\n<b/>\r\n</a>"},
      {"<a></a>", 0, XmlAddBefore, "<a>\r\n<b/>\r\n</a>"},
  };
  for (const TCase& c : cases) {
    TXmlDoc doc;
    if (c.Parent) {
      ASSERT_TRUE(doc.SetText(c.Parent));
      ASSERT_TRUE(doc.FindElement("a"));
    } else {
      ASSERT_TRUE(doc.AddElement("a", nullptr, c.ParentFlags));
    }
    ASSERT_TRUE(doc.AddElement("b", nullptr, XmlAddAsChild | c.ChildFlags)) << c.Expected;
    EXPECT_EQ(doc.GetText(), c.Expected);
    EXPECT_SOUND(doc);
    const TXmlElemPos& a = doc.RecordAt(1);
    EXPECT_FALSE(a.HasFlag(EP_NO_END_TAG));
    EXPECT_NE(a.TailLen(), 0) << c.Expected;
    EXPECT_EQ(a.FirstChild, 2);
    EXPECT_EQ(doc.RecordAt(2).Level(), 1);
    // The cursor stays on the parent and remembers the child.
    EXPECT_EQ(doc.CurIdx, 1);
    EXPECT_EQ(doc.ChildIdx, 2);
    EXPECT_TRUE(doc.EnterElement());
    EXPECT_EQ(doc.CurIdx, 2);
  }
}

// Each case runs its calls on a fresh document and checks the text and the
// invariants after every call.
struct TSequenceCase {
  const char* Start;  // parsed first when not null
  std::function<bool(TXmlDoc&)> Calls;
  const char* Expected;
};

TEST(AddElement, PlacesAmongSiblings) {
  const TSequenceCase cases[] = {
      {nullptr,
       [](TXmlDoc& d) {
         return d.AddElement("a", nullptr, 0) && d.AddElement("b", nullptr, XmlAddAsChild | XmlAddNoBreak) &&
                d.AddElement("c", nullptr, XmlAddAsChild | XmlAddNoBreak);
       },
       "<a><b/><c/></a>\r\n"},
      {nullptr,
       [](TXmlDoc& d) {
         return d.AddElement("a", nullptr, 0) && d.AddElement("b", nullptr, XmlAddAsChild) &&
                d.AddElement("z", nullptr, XmlAddAsChild | XmlAddBefore) && d.RecordAt(1).FirstChild == 3 &&
                d.RecordAt(3).HasFlag(EP_FIRST_SIBLING) && !d.RecordAt(2).HasFlag(EP_FIRST_SIBLING);
       },
       "<a>\r\n<z/>\r\n<b/>\r\n</a>\r\n"},
      // Top level: after the current element, before it, and appended.
      {nullptr,
       [](TXmlDoc& d) {
         return d.AddElement("a", nullptr, 0) && d.AddElement("b", nullptr, 0) &&
                d.AddElement("c", nullptr, XmlAddBefore) && d.AddElement("d", nullptr, 0);
       },
       "<a/>\r\n<c/>\r\n<d/>\r\n<b/>\r\n"},
      // Before with no current element goes in front of the first child.
      {"<r>\r\n<a/>\r\n</r>",
       [](TXmlDoc& d) {
         return d.FindElement("r") && d.EnterElement() && d.AddElement("z", nullptr, XmlAddBefore) &&
                d.RecordAt(1).FirstChild == 3;
       },
       "<r>\r\n<z/>\r\n<a/>\r\n</r>"},
      // Without a current element a new child goes last.
      {"<r><a/><b/></r>",
       [](TXmlDoc& d) { return d.FindElement("r") && d.EnterElement() && d.AddElement("z", nullptr, 0); },
       "<r><a/><b/><z/>\r\n</r>"},
      // Text after the reference element stays behind the new one.
      {"<r><a/>text<b/></r>",
       [](TXmlDoc& d) {
         return d.FindElement("r") && d.EnterElement() && d.FindElement("a") && d.AddElement("n", "1", 0);
       },
       "<r><a/><n>1</n>\r\ntext<b/></r>"},
      {"<r>text</r>",
       [](TXmlDoc& d) { return d.FindElement("r") && d.AddElement("n", nullptr, XmlAddAsChild | XmlAddBefore); },
       "<r><n/>\r\ntext</r>"},
      // Deep inside: every following element and every ancestor moves.
      {"<r><p><q/></p><s k='1'><t/></s></r>",
       [](TXmlDoc& d) {
         return d.FindElement("r") && d.EnterElement() && d.FindElement("p") && d.EnterElement() &&
                d.FindElement("q") && d.AddElement("n", nullptr, XmlAddAsChild) &&
                d.AddElement("m", nullptr, XmlAddAsChild | XmlAddNoBreak);
       },
       "<r><p><q>\r\n<n/><m/>\r\n</q></p><s k='1'><t/></s></r>"},
      // A parse's implicitly closed element is a bare start tag too.
      {"<r><b></r>",
       [](TXmlDoc& d) {
         return d.FindElement("r") && d.EnterElement() && d.FindElement("b") &&
                d.AddElement("c", nullptr, XmlAddAsChild);
       },
       "<r><b>\r\n<c/>\r\n</b></r>"},
  };
  for (const TSequenceCase& c : cases) {
    TXmlDoc doc;
    if (c.Start) doc.SetText(c.Start);
    EXPECT_TRUE(c.Calls(doc)) << c.Expected;
    EXPECT_EQ(doc.GetText(), c.Expected);
    EXPECT_SOUND(doc);
  }
}

TEST(AddElement, DeclinesWithoutChangingAnything) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.AddElement("a", nullptr, 0));
  ASSERT_TRUE(doc.EnterElement());
  const std::string text(doc.GetText());
  EXPECT_FALSE(doc.AddElement("b", nullptr, XmlAddAsChild));  // no current element
  EXPECT_FALSE(doc.AddElement("b", "x", XmlAddUnended));
  EXPECT_FALSE(doc.AddElement("b", "x", XmlAddUnended | XmlAddAsChild));
  // An end tag longer than 1,023 bytes does not fit its record.
  const std::string longName(1021, 'n');
  EXPECT_FALSE(doc.AddElement(longName.c_str(), "x", 0));
  EXPECT_EQ(doc.GetText(), text);
  EXPECT_EQ(doc.UsedCount, 2);
  EXPECT_EQ(doc.ParentIdx, 1);
  EXPECT_EQ(doc.CurIdx, 0);
  EXPECT_SOUND(doc);
  EXPECT_TRUE(doc.AddElement(longName.c_str() + 1, "x", 0));
  EXPECT_EQ(doc.RecordAt(2).TailLen(), 1023);
  EXPECT_SOUND(doc);
}

TEST(AddElement, DeclinesWhatWouldOverflowARecordField) {
  // A start tag of 4,194,303 bytes fits, one more does not.
  {
    TXmlDoc doc;
    const std::string name(4194300, 'n');
    EXPECT_FALSE(doc.AddElement((name + "n").c_str(), nullptr, 0));
    EXPECT_EQ(doc.UsedCount, 1);
    EXPECT_TRUE(doc.GetText().empty());
    ASSERT_TRUE(doc.AddElement(name.c_str(), nullptr, 0));
    EXPECT_EQ(doc.RecordAt(1).HeadLen(), 4194303);
    EXPECT_SOUND(doc);
    // SetAttribute would make it longer.
    EXPECT_FALSE(doc.SetAttribute(1, "k", "v"));
    EXPECT_EQ(doc.RecordAt(1).HeadLen(), 4194303);
    EXPECT_SOUND(doc);
  }
  // Opening up a parent whose end tag would exceed 1,023 bytes.
  {
    TXmlDoc doc;
    ASSERT_TRUE(doc.AddElement(std::string(1021, 'p').c_str(), nullptr, 0));
    const std::string text(doc.GetText());
    EXPECT_FALSE(doc.AddElement("c", nullptr, XmlAddAsChild));
    EXPECT_EQ(doc.GetText(), text);
    EXPECT_EQ(doc.UsedCount, 2);
    EXPECT_SOUND(doc);
  }
}

TEST(AddElement, DeclinesAChildBelowTheDeepestLevel) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.AddElement("a", nullptr, 0));
  doc.RecordAt(1).FlagsLevel |= uint32_t(EP_LEVEL_MAX);  // as if nested 65,535 deep
  EXPECT_FALSE(doc.AddElement("b", nullptr, XmlAddAsChild));
  EXPECT_EQ(doc.UsedCount, 2);
  EXPECT_EQ(doc.GetText(), "<a/>\r\n");
}

// Edits at both ends of a deep nesting walk every record below and above
// them; the walk follows the links and needs no stack.
TEST(AddElement, ShiftsThroughDeepNesting) {
  const int depth = 60000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText(text.c_str()));
  ASSERT_TRUE(doc.FindElement("a"));
  ASSERT_TRUE(doc.SetAttribute(doc.CurIdx, "k", "v"));
  for (int i = 1; i < depth; ++i) ASSERT_TRUE(doc.EnterElement() && doc.FindElement("a"));
  ASSERT_TRUE(doc.AddElement("b", nullptr, XmlAddAsChild));
  EXPECT_EQ(doc.RecordAt(depth).Offset, 3 * depth + 3);
  EXPECT_EQ(doc.RecordAt(depth + 1).Offset, 3 * depth + 8);
  EXPECT_EQ(doc.RecordAt(depth + 1).Level(), depth);
  EXPECT_EQ(doc.RecordAt(1).TotalLen, int32_t(doc.GetText().size()));
  EXPECT_SOUND(doc);
}

struct TAttributeCase {
  const char* Start;
  const char* Name;
  const char* Value;
  const char* Expected;
};

TEST(SetAttribute, ReplacesOrInserts) {
  const TAttributeCase cases[] = {
      {"<e k='old'/>", "k", "new", "<e k=\"new\"/>"},
      {"<e k=\"old\" m='1'/>", "k", "", "<e k=\"\" m='1'/>"},
      {"<e m='1' k = 'old' />", "k", "new", "<e m='1' k = \"new\" />"},
      {"<e k=old />", "k", "new", "<e k=\"new\" />"},
      {"<e k='1' k='2'/>", "k", "v", "<e k=\"v\" k='2'/>"},  // the first one decides
      {"<e a='1'/>", "b", "2", "<e a='1' b=\"2\"/>"},
      {"<e a='1' />", "b", "2", "<e a='1' b=\"2\" />"},
      {"<e></e>", "b", "2", "<e b=\"2\"></e>"},
      {"<e/>", "e", "2", "<e e=\"2\"/>"},  // the tag's own name is no attribute
      {"<e ka='1'/>", "k", "2", "<e ka='1' k=\"2\"/>"},
      {"<e/>", "k", "<&>'\"", "<e k=\"&lt;&amp;&gt;&apos;&quot;\"/>"},
      {"<e/>", "k", "\xD6\xD0", "<e k=\"\xD6\xD0\"/>"},  // 中
      // A bare attribute name gets its value behind it.
      {"<e k />", "k", "v", "<e k=\"v\" />"},
      {"<e k m='1'/>", "k", "v", "<e k=\"v\" m='1'/>"},
      {"<e k></e>", "k", "v", "<e k=\"v\"></e>"},
      // An "=" without a value: the tag's '>' stays.
      {"<e k=></e>", "k", "v", "<e k=\"v\"></e>"},
  };
  for (const TAttributeCase& c : cases) {
    TXmlDoc doc;
    doc.SetText(c.Start);
    ASSERT_TRUE(doc.FindElement("e")) << c.Start;
    EXPECT_TRUE(doc.SetAttribute(doc.CurIdx, c.Name, c.Value)) << c.Start;
    EXPECT_EQ(doc.GetText(), c.Expected);
    EXPECT_SOUND(doc);
    EXPECT_EQ(doc.GetAttribute(c.Name), c.Value) << c.Start;
    TXmlDoc parsed;
    EXPECT_TRUE(parsed.SetText(doc.GetText().data())) << doc.GetText();
  }
}

TEST(SetAttribute, IntegerValuesInDecimal) {
  struct TCase {
    int Value;
    const char* Expected;
  } const cases[] = {
      {4, "<e k=\"4\"/>\r\n"},
      {-1, "<e k=\"-1\"/>\r\n"},
      {0, "<e k=\"0\"/>\r\n"},
      {INT_MIN, "<e k=\"-2147483648\"/>\r\n"},
      {INT_MAX, "<e k=\"2147483647\"/>\r\n"},
  };
  for (const TCase& c : cases) {
    TXmlDoc doc;
    ASSERT_TRUE(doc.AddElement("e", nullptr, 0));
    EXPECT_TRUE(doc.SetAttribute(doc.CurIdx, "k", c.Value));
    EXPECT_EQ(doc.GetText(), c.Expected);
    EXPECT_SOUND(doc);
  }
}

TEST(SetAttribute, MovesTheElementsBehindIt) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText("<r><p><c/><d>x</d></p><q/></r>"));
  ASSERT_TRUE(doc.FindElement("r") && doc.EnterElement() && doc.FindElement("p"));
  ASSERT_TRUE(doc.SetAttribute(doc.CurIdx, "k", "long value"));
  ASSERT_TRUE(doc.SetAttribute(doc.CurIdx, "k", "v"));
  EXPECT_EQ(doc.GetText(), "<r><p k=\"v\"><c/><d>x</d></p><q/></r>");
  EXPECT_SOUND(doc);
  EXPECT_EQ(doc.CurIdx, 2);  // the cursor stays
  EXPECT_EQ(doc.RecordAt(2).HeadLen(), 9);
  EXPECT_EQ(doc.RecordAt(3).Offset, 12);
  EXPECT_EQ(doc.RecordAt(5).Offset, 28);
}

TEST(SetAttribute, Declines) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText("<r><e/></r>"));
  EXPECT_FALSE(doc.SetAttribute(1, "k", "v"));  // no current element
  ASSERT_TRUE(doc.FindElement("r"));
  EXPECT_FALSE(doc.SetAttribute(0, "k", "v"));
  EXPECT_FALSE(doc.SetAttribute(0, "k", 1));
  EXPECT_FALSE(doc.SetAttribute(doc.UsedCount, "k", "v"));
  EXPECT_EQ(doc.GetText(), "<r><e/></r>");
  // Any element of the table may be named while the cursor has a current one.
  EXPECT_TRUE(doc.SetAttribute(2, "k", "v"));
  EXPECT_EQ(doc.GetText(), "<r><e k=\"v\"/></r>");
  EXPECT_SOUND(doc);
}

// The attribute walk reads some odd start tags otherwise than the markup
// scanner, whose reading the table holds. An edit there would leave a record
// that no longer delimits its element (a fresh parse of the new text shows
// it), so it is declined and nothing changes.
TEST(SetAttribute, DeclinesWhereTheScannerReadsTheTagOtherwise) {
  const struct {
    const char* Start;
    const char* Element;
    const char* Name;
  } cases[] = {
      {"<e x\"y 'z\" > ' w></e>", "e", "q"},  // the place found lies behind the tag's '>'
      {"<e k=></e>", "e", "q"},                  // the walk reads on into the content
      {"<a b=x'y>'></a>", "a", "b"},             // the value holds the quote that the tag's '>' is inside
      {"<a=b/>", "a", "k"},                      // would land between '/' and '>'
      {"<a b=c d/>", "a", "k"},                  // would make the tag close itself
      {"<a k/></a>", "a", "k"},                  // "=" and a value for a bare name, likewise
      {"<a?x/>", "a", "k"},                      // would land inside the name "a?x"
  };
  for (const auto& c : cases) {
    TXmlDoc doc;
    doc.SetText(c.Start);
    ASSERT_TRUE(doc.FindElement(c.Element)) << c.Start;
    EXPECT_FALSE(doc.SetAttribute(doc.CurIdx, c.Name, "v")) << c.Start;
    EXPECT_EQ(doc.GetText(), c.Start);
    EXPECT_SOUND(doc);
  }
  // A new attribute name holding a quote or a '>' would move the tag's end.
  for (const char* name : {"a\"b", "a'b", "a>b"}) {
    TXmlDoc doc;
    ASSERT_TRUE(doc.AddElement("e", nullptr, 0));
    EXPECT_FALSE(doc.SetAttribute(doc.CurIdx, name, "v")) << name;
    EXPECT_EQ(doc.GetText(), "<e/>\r\n");
  }
}

// "<a!b/>" is an element "a!b" to the scanner; the end tag written when it
// gets its first child would be "</a>", which ends nothing.
TEST(AddElement, DeclinesToOpenAParentWhoseNameItWouldMisspell) {
  for (const char* start : {"<a!b/>", "<a=b/>", "<a\\b />"}) {
    TXmlDoc doc;
    ASSERT_TRUE(doc.SetText(start)) << start;
    ASSERT_TRUE(doc.FindElement(nullptr));
    EXPECT_FALSE(doc.AddElement("c", nullptr, XmlAddAsChild)) << start;
    EXPECT_EQ(doc.GetText(), start);
    EXPECT_EQ(doc.UsedCount, 2);
    EXPECT_SOUND(doc);
  }
}

// "<?>" opening the text reads on to the next "?>", so that "<b/>" below is
// inside it; anywhere else "<?>" is whole, and "<b/>" would be a second root.
TEST(AddElement, DeclinesToPushOnAnInstructionThatOpensTheText) {
  TXmlDoc doc;
  const char start[] = "<?><b/>?><a/>";
  ASSERT_TRUE(doc.SetText(start));
  EXPECT_FALSE(doc.AddElement("c", nullptr, XmlAddBefore));
  EXPECT_EQ(doc.GetText(), start);
  EXPECT_EQ(doc.UsedCount, 2);
  EXPECT_SOUND(doc);
  // Any other instruction there reads alike behind the new element.
  ASSERT_TRUE(doc.SetText("<?x?><a/>"));
  EXPECT_TRUE(doc.AddElement("c", nullptr, XmlAddBefore));
  EXPECT_EQ(doc.GetText(), "<c/>\r\n<?x?><a/>");
}

TEST(SpliceText, GrowsTheTextByHalfPlus128) {
  TXmlDoc doc;
  std::string::size_type capacity = doc.DocText.capacity();
  int grew = 0;
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(doc.AddElement("item", "value", 0));
    const std::string::size_type n = doc.DocText.size();
    if (doc.DocText.capacity() != capacity) {
      ++grew;
      EXPECT_GE(doc.DocText.capacity(), n + n / 2 + 128) << n;
      capacity = doc.DocText.capacity();
    }
  }
  EXPECT_SOUND(doc);
  EXPECT_LE(grew, 8);  // 3,800 bytes in about n / 2 steps
}

}  // namespace
