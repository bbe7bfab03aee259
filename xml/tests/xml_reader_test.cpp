#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xml/xml_doc.h"
#include "xml/xml_element_name.h"
#include "xml/xml_escape.h"
#include "xml/xml_token.h"
#include "xml/xml_wanted_names.h"

namespace {

const char kReply[] =
    "<Message><QueryScreenRet SplitCount=\"4\" FullScreenNo=\"-1\">"
    "<Job ScreenNo=\"0\" Naming=\"a&amp;b\"/><Job ScreenNo='1'/></QueryScreenRet>"
    "<SystemRet CPUUsage=\"12\"/></Message>";

TEST(FindElement, WalksAReply) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText(kReply));
  EXPECT_EQ(doc.GetTagName(), "");
  ASSERT_TRUE(doc.FindElement("Message"));
  EXPECT_EQ(doc.GetTagName(), "Message");
  EXPECT_FALSE(doc.FindElement("QueryScreenRet"));  // not at the top level
  EXPECT_EQ(doc.GetTagName(), "Message");

  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.GetTagName(), "");  // before the first child
  EXPECT_EQ(doc.GetAttribute("SplitCount"), "");
  ASSERT_TRUE(doc.FindElement(nullptr));
  EXPECT_EQ(doc.GetTagName(), "QueryScreenRet");
  EXPECT_EQ(doc.GetAttribute("SplitCount"), "4");
  EXPECT_EQ(doc.GetAttribute("FullScreenNo"), "-1");
  EXPECT_EQ(doc.GetAttribute("Status"), "");

  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement("Job"));
  EXPECT_EQ(doc.GetAttribute("Naming"), "a&b");
  EXPECT_EQ(doc.GetAttribute("ScreenNo"), "0");
  const int32_t first = doc.CurIdx;
  ASSERT_TRUE(doc.FindElement("Job"));
  EXPECT_EQ(doc.GetAttribute("ScreenNo"), "1");
  const int32_t second = doc.CurIdx;
  EXPECT_NE(second, first);
  EXPECT_FALSE(doc.FindElement("Job"));
  EXPECT_EQ(doc.CurIdx, second);
  EXPECT_EQ(doc.GetAttributeAt(first, "Naming"), "a&b");

  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetTagName(), "QueryScreenRet");
  ASSERT_TRUE(doc.FindElement(""));
  EXPECT_EQ(doc.GetTagName(), "SystemRet");
  EXPECT_EQ(doc.GetAttribute("CPUUsage"), "12");
  EXPECT_FALSE(doc.FindElement(nullptr));
  EXPECT_EQ(doc.GetTagName(), "SystemRet");
  EXPECT_EQ(doc.GetText(), kReply);  // reading changes nothing
}

TEST(FindElement, MatchesNamesByTheTokenRule) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText(kReply));
  ASSERT_TRUE(doc.FindElement("Message") && doc.EnterElement() && doc.FindElement("QueryScreenRet"));
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_FALSE(doc.FindElement("job"));  // case matters
  EXPECT_FALSE(doc.FindElement("Jo"));
  EXPECT_FALSE(doc.FindElement("Jobs"));
  EXPECT_EQ(doc.CurIdx, 0);
  EXPECT_EQ(doc.CurKind, 0u);
  // The suffix after a terminator selects nothing: the next Job is found.
  ASSERT_TRUE(doc.FindElement("Job[2]"));
  EXPECT_EQ(doc.GetAttribute("ScreenNo"), "0");
  ASSERT_TRUE(doc.FindElement("Job/x"));
  EXPECT_EQ(doc.GetAttribute("ScreenNo"), "1");
}

// Built elements may have names no parsed tag has; their tags are read as
// NextName reads them: white space passed, a delimiter standing first a
// token of its own.
TEST(FindElement, ReadsBuiltNamesAsNextNameDoes) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText("<r/>"));
  ASSERT_TRUE(doc.FindElement("r"));
  for (const char* name : {"!a", " b", "c\\d"}) ASSERT_TRUE(doc.AddElement(name, nullptr, XmlAddAsChild));
  ASSERT_TRUE(doc.EnterElement());
  const struct {
    const char* Name;
    bool Found;
  } cases[] = {{"!", true}, {"!a", false}, {"b", true}, {" b", false}, {"c", true}, {"c\\d", false}};
  for (const auto& c : cases) {
    doc.LeaveElement();
    doc.ChildIdx = 0;  // from the first child on
    doc.EnterElement();
    EXPECT_EQ(doc.FindElement(c.Name), c.Found) << c.Name;
  }
}

// A prepared name compares a tag name as words only where the start tag
// holds them: names of 1 to 18 bytes, some with bytes a form ends before or
// a delimiter, against tag names as long, one byte shorter or longer, in
// start tags from the shortest on, each as NextName and TokenMatches read it.
TEST(FindElement, PreparedNamesReadTagsAsTheTokenRuleDoes) {
  std::mt19937 rng(13);
  const auto pick = [&rng](const char* from) { return from[rng() % std::strlen(from)]; };
  for (int round = 0; round < 3000; ++round) {
    std::string names[6];
    std::string text = "<r>";
    for (std::string& name : names) {
      const size_t length = 1 + rng() % 18;
      for (size_t k = 0; k < length; ++k) name += pick("ab");
      text += "<" + name + (rng() % 2 ? "" : std::string(1 + rng() % 8, ' ') + "k='v'") + (rng() % 2 ? "/>" : "></" + name + ">");
    }
    text += "</r>";
    TXmlDoc doc;
    ASSERT_TRUE(doc.SetText(text.c_str())) << text;
    std::string wanted = names[rng() % 6];
    switch (rng() % 5) {
      case 0: if (wanted.size() > 1) wanted.pop_back(); break;
      case 1: wanted += pick("ab"); break;
      case 2: wanted.insert(rng() % (wanted.size() + 1), 1, pick("[]= /<")); break;
      default: break;
    }
    const TXmlElementName prepared(wanted.c_str());
    ASSERT_TRUE(doc.FindElement("r") && doc.EnterElement());
    int32_t first = 0;
    for (int32_t i = doc.RecordAt(doc.ParentIdx).FirstChild; i != 0; i = doc.RecordAt(i).NextSib) {
      TXmlToken token(doc.Text().data());
      token.Next = doc.RecordAt(i).Offset + 1;
      const bool expected = NextName(token) && TokenMatches(token, wanted.c_str());
      EXPECT_EQ(doc.HasTagName(i, prepared), expected) << text << " / " << wanted;
      if (expected && first == 0) first = i;
    }
    EXPECT_EQ(doc.FindElement(prepared), first != 0) << text << " / " << wanted;
    if (first != 0) {
      EXPECT_EQ(doc.CurIdx, first) << text << " / " << wanted;
    }
  }
}

TEST(FindElement, SkipsEverythingButElements) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText("<r>text<!-- <x/> --><![CDATA[<y/>]]><?pi <z/>?><a/> tail <b><c/></b></r>"));
  ASSERT_TRUE(doc.FindElement("r") && doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(nullptr));
  EXPECT_EQ(doc.GetTagName(), "a");
  EXPECT_FALSE(doc.FindElement("c"));  // never leaves the children of the parent
  ASSERT_TRUE(doc.FindElement(nullptr));
  EXPECT_EQ(doc.GetTagName(), "b");
  // The cursor after a find has no remembered child.
  EXPECT_EQ(doc.ChildIdx, 0);
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.CurIdx, 0);
}

TEST(FindElement, ReadsWhatAnIllFormedParseIndexed) {
  TXmlDoc doc;
  EXPECT_FALSE(doc.SetText("<a><b k='1'><d/></a>"));
  ASSERT_TRUE(doc.FindElement("a") && doc.EnterElement());
  ASSERT_TRUE(doc.FindElement("b"));
  EXPECT_EQ(doc.GetAttribute("k"), "1");
  ASSERT_TRUE(doc.FindElement(nullptr));  // d moved up beside b
  EXPECT_EQ(doc.GetTagName(), "d");
}

TEST(FindElement, OnANewDocumentFindsNothing) {
  TXmlDoc doc;
  EXPECT_FALSE(doc.FindElement(nullptr));
  EXPECT_FALSE(doc.FindElement("a"));
  EXPECT_EQ(doc.GetTagName(), "");
  EXPECT_EQ(doc.GetAttribute("a"), "");
}

TEST(GetAttribute, ReadsValuesUnescaped) {
  struct TCase {
    const char* Tag;
    const char* Name;
    const char* Expected;
  } const cases[] = {
      {"<e k=\"&#x4E2D;\"/>", "k", "\xE4\xB8\xAD"},
      {"<e k=\"&lt;&gt;\"/>", "k", "<>"},
      {"<e k='&#65;&#x42;&bogus;'/>", "k", "AB&bogus;"},
      {"<e k=\"say 'hi'\" m='a \"b\"'/>", "m", "a \"b\""},
      {"<e k=' \t x '/>", "k", " \t x "},
      {"<e k=''/>", "k", ""},
      {"<e k=v1 m=v2 />", "k", "v1"},
      {"<e k m='1'/>", "k", "k"},  // no value: the name itself
      {"<e k='1' k='2'/>", "k", "1"},
      {"<e K='1'/>", "k", ""},
      {"<e/>", "e", ""},  // the tag's own name
      {"<e \xD6\xD0='\xCE\xC4'/>", "\xD6\xD0", "\xCE\xC4"},  // 中='文'
  };
  for (const TCase& c : cases) {
    TXmlDoc doc;
    ASSERT_TRUE(doc.SetText(c.Tag)) << c.Tag;
    ASSERT_TRUE(doc.FindElement(nullptr));
    EXPECT_EQ(doc.GetAttribute(c.Name), c.Expected) << c.Tag;
  }
}

// A quoted value runs to the next byte equal to its opening quote, also past
// the '>' where the markup scanner, pairing the quotes otherwise, ends the tag.
TEST(GetAttribute, AQuotedValueRunsToItsClosingQuote) {
  const struct {
    const char* Text;
    const char* Element;
    const char* Name;
    const char* Expected;
  } cases[] = {
      {"<a b=x\" k=\"q>z\"</a>", "a", "k", "q>z"},
      {"<r><e k=><a x=\"1>2\"/></e></r>", "e", "x", "1>2"},
      {"<a b=x'y z='>'></a>", "a", "z", ">"},
  };
  for (const auto& c : cases) {
    TXmlDoc doc;
    ASSERT_TRUE(doc.SetText(c.Text)) << c.Text;
    ASSERT_TRUE(doc.FindElement(nullptr));
    if (std::string(c.Element) != doc.GetTagName()) {
      ASSERT_TRUE(doc.EnterElement() && doc.FindElement(c.Element)) << c.Text;
    }
    EXPECT_EQ(doc.GetAttribute(c.Name), c.Expected) << c.Text;
    // The builder reads the same value, and declines to replace it there.
    EXPECT_FALSE(doc.SetAttribute(doc.CurIdx, c.Name, "v")) << c.Text;
    EXPECT_EQ(doc.GetText(), c.Text);
  }
}

// But not past the end of the element: beyond it the walk would read the
// tags of the elements that follow, and a reply full of such tags would cost
// each read the rest of the text.
TEST(GetAttribute, StaysInsideItsElement) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText("<r><a x=b'c '/><b w=v' y=\"2\" z=q'/></r>"));
  ASSERT_TRUE(doc.FindElement("r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement("a"));
  EXPECT_EQ(doc.GetAttribute("x"), "b'c");
  EXPECT_EQ(doc.GetAttribute("y"), "");
  EXPECT_EQ(doc.GetAttribute("z"), "");
  ASSERT_TRUE(doc.FindElement("b"));
  EXPECT_EQ(doc.GetAttribute("y"), "2");
}

TEST(GetAttribute, GivesEmptyWithoutAnElement) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText("<e k='1'/>"));
  EXPECT_EQ(doc.GetAttributeAt(1, "k"), "");  // no current element yet
  ASSERT_TRUE(doc.FindElement("e"));
  EXPECT_EQ(doc.GetAttributeAt(1, "k"), "1");
  EXPECT_EQ(doc.GetAttributeAt(0, "k"), "");
  EXPECT_EQ(doc.GetAttributeAt(2, "k"), "");
  EXPECT_EQ(doc.GetAttribute(nullptr), "");
}

// Several names from one reading of a tag give what a walk for each gives:
// the first matching attribute, by the same form rule, its text still escaped.
// What the walk gives for `name` alone on the start tag of the element at
// `index`, "=value" or "none": it shares nothing with the matching.
std::string WalkValue(const TXmlDoc& doc, int32_t index, std::string_view name) {
  const TXmlElemPos& e = doc.RecordAt(index);
  TXmlToken token(doc.Text().data());
  token.Next = e.Offset + 1;
  const bool found = !name.empty() && FindAttribute(token, std::string(name).c_str(), e.Offset + e.TotalLen - 1);
  return found ? "=" + TokenText(token) : "none";
}

// A value GetAttributeViews gave, in the same form.
std::string GivenValue(std::string_view value) { return value.data() ? "=" + std::string(value) : "none"; }

TEST(GetAttributeViews, GiveEachNameItsFirstMatch) {
  TXmlDoc doc;
  ASSERT_TRUE(doc.SetText("<e a='1' ab=\"2&amp;\" a='3' c b=x d=''/>"));
  ASSERT_TRUE(doc.FindElement("e"));
  const std::string_view names[] = {"ab", "a", "a[2]", "c", "b", "d", "z", "", "e", "ab"};
  const char* const expected[] = {"2&amp;", "1", "1", "c", "x", "", nullptr, nullptr, nullptr, "2&amp;"};
  std::string_view values[std::size(names)];
  doc.GetAttributeViews(doc.CurIdx, names, int32_t(std::size(names)), values);
  for (size_t k = 0; k < std::size(names); ++k) {
    if (expected[k] == nullptr) {
      EXPECT_EQ(values[k].data(), nullptr) << names[k];
    } else {
      EXPECT_EQ(values[k], expected[k]) << names[k];
      const std::string_view text = doc.GetText();
      EXPECT_TRUE(values[k].data() > text.data() && values[k].data() + values[k].size() < text.data() + text.size())
          << names[k] << ": a view into the text";
    }
  }
  // Nothing without a current element.
  ASSERT_TRUE(doc.EnterElement());
  doc.GetAttributeViews(doc.CurIdx, names, 2, values);
  EXPECT_EQ(values[0].data(), nullptr);
  EXPECT_EQ(values[1].data(), nullptr);
}

TEST(GetAttributeViews, AgreeWithGetAttributeOnRandomTags) {
  static const char* const pieces[] = {" a=", " b='", "'", "\"", " ab", "=", "x", " ", "&amp;", "/", ">"};
  const std::string_view names[] = {"a", "b", "ab", "a[1]", "b/x", "x"};
  std::mt19937 rng(11);
  for (int round = 0; round < 20000; ++round) {
    std::string text = "<e";
    for (int n = int(rng() % 10); n > 0; --n) text += pieces[rng() % std::size(pieces)];
    text += "/>";
    TXmlDoc doc;
    doc.SetText(text.c_str());
    if (!doc.FindElement(nullptr)) continue;
    std::string_view values[std::size(names)];
    doc.GetAttributeViews(doc.CurIdx, names, int32_t(std::size(names)), values);
    for (size_t k = 0; k < std::size(names); ++k) {
      const std::string alone = doc.GetAttribute(std::string(names[k]).c_str());
      ASSERT_EQ(UnescapeText(values[k].data(), int(values[k].size())), alone) << text << " / " << names[k];
    }
  }
}

// A prepared name set read over sibling after sibling, as a reply is read:
// the tags mostly repeat the last one's names in the same order, and every
// change (a name of the same length with other bytes, one more or one less,
// another order, a form, names of 32 bytes and more) must still give what
// the walk for each name alone gives.
TEST(GetAttributeViews, PreparedNamesAgreeWithGetAttributeOverSiblings) {
  static const char* const shapes[][4] = {
      {"ab", "a", "c", "b"}, {"ab", "a", "c"}, {"ab", "a", "c", "b[1]"}, {"ax", "a", "c", "b"},
      {"a", "ab", "c", "b"}, {"c", "b", "ab", "a"}, {"ab", "ab", "a", "x"}, {"abcdefghijklmnopq", "a", "c", "b"},
      {"alpha", "a", "c"}, {"alphx", "a", "c"}, {"abcdefghijkl", "b"}, {"abcdefghijkx", "b"},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "a"}, {"abcdefghijklmnopqrstuvwxyz01234567", "b"}};
  static constexpr std::string_view kNames[] = {"a", "ab", "b", "c", "a[1]", "abcdefghijklmnopq", "", "c/x", "alpha",
                                                "abcdefghijkl", "abcdefghijklmnopqrstuvwxyz0123456789",
                                                "abcdefghijklmnopqrstuvwxyz0123456789[2]"};
  static const TXmlWantedNames kPrepared(kNames);
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    std::string text = "<r>";
    const size_t usual = rng() % std::size(shapes);
    for (int e = 0; e < 12; ++e) {
      const auto& shape = shapes[rng() % 4 ? usual : rng() % std::size(shapes)];
      text += "<e";
      for (const char* name : shape)
        if (name) text += std::string(" ") + name + "='" + std::to_string(rng() % 100) + "'";
      text += "/>";
    }
    text += "</r>";
    TXmlDoc doc;
    ASSERT_TRUE(doc.SetText(text.c_str()));
    // All tags read with the prepared set first, so that nothing else takes
    // the place of what it remembers; then each name alone.
    std::vector<std::pair<int32_t, std::string>> prepared;
    ASSERT_TRUE(doc.FindElement("r") && doc.EnterElement());
    while (doc.FindElement("e")) {
      std::string_view values[std::size(kNames)];
      doc.GetAttributeViews(doc.CurIdx, kPrepared, values);
      for (const std::string_view v : values) prepared.emplace_back(doc.CurIdx, GivenValue(v));
    }
    ASSERT_EQ(prepared.size(), 12 * std::size(kNames));
    // The walk for each name alone, which shares nothing with the matching.
    for (size_t at = 0; at < prepared.size(); ++at) {
      const std::string_view name = kNames[at % std::size(kNames)];
      ASSERT_EQ(prepared[at].second, WalkValue(doc, prepared[at].first, name)) << text << " / " << name;
    }
  }
}

// A tag read right after one whose names were all found: the names it
// gives are taken by the last tag's entries while its own follow them, and
// every tag that departs from them in any way (other bytes, spacing, quotes,
// order, a value passing the '>' where its start tag ends) still gives what
// the walk for each name alone gives.
TEST(GetAttributeViews, ATagLikeTheLastGivesWhatTheWalkGives) {
  static const char* const kSecond[] = {
      "<t a=\"3\" bb=\"4\"/>",         "<t a='3' bb='4' c='5'/>",       "<t a=\"3\"  bb=\"4\">x</t>",
      "<t a=\"3>\" bb=\"4\"/>",        "<t a=\"3\"bb=\"4\"/>",          "<t a = \"3\" bb=\"4\"/>",
      "<t a=3 bb=\"4\"/>",             "<t ab=\"3\" bb=\"4\"/>",        "<t bb=\"4\" a=\"3\"/>",
      "<t a=\"3\" a=\"5\" bb=\"4\"/>", "<t a=\"\" bb=\"\"/>",           "<t\ta=\"3\"\r\n bb=\"4\"/>",
      "<t a=\"3\" bb=\"4'/>\"></t>",        "<t a=\"3\" bx=\"4\"/>",         "<t a=\"3\" bb/>",
      "<t a=\"3\"/>",                 "<t a=\"3\" bb=\"4\" ?>",        "<t a=\"3\" bb=\"x'>y\"></t>",
      "<t a=\"3\" bb='4\"'><u/>'</t>", "<t a=\"3\" bb=\"4\"><u bb=\"5\"/></t>", "<t\"x a=\"3\" bb=\"4\"/>",
      "<t a=\"3\" bb=\"4>5>6\" />",   "<t a:\"3\" bb=\"4\"/>"};
  static constexpr std::string_view kNames[] = {"bb", "a"};
  static const TXmlWantedNames kPrepared(kNames);
  for (const char* second : kSecond) {
    const std::string text = std::string("<r><t a=\"1\" bb=\"2\"/>") + second + "</r>";
    for (const bool inPlace : {false, true}) {
      TXmlDoc doc;
      inPlace ? doc.SetTextInPlace(text.c_str()) : doc.SetText(text.c_str());
      ASSERT_TRUE(doc.FindElement("r") && doc.EnterElement() && doc.FindElement(nullptr)) << text;
      std::string_view values[std::size(kNames)];
      doc.GetAttributeViews(doc.CurIdx, kPrepared, values);
      ASSERT_EQ(values[0], "2");
      ASSERT_TRUE(doc.FindElement(nullptr)) << text;
      doc.GetAttributeViews(doc.CurIdx, kPrepared, values);
      for (size_t k = 0; k < std::size(kNames); ++k)
        EXPECT_EQ(GivenValue(values[k]), WalkValue(doc, doc.CurIdx, kNames[k])) << second << " / " << kNames[k];
    }
  }
}

// A tag read after two of one shape, whose bytes around the values the
// reading keeps: every tag of those bytes, whatever its values, and every
// one that departs from them, gives what the walk for each name alone
// gives, whether the tag lies far enough from the text's end to be read in
// 16-byte blocks or close to it.
TEST(GetAttributeViews, ATagOfTheLastOnesBytesGivesWhatTheWalkGives) {
  const std::string longName = "abcdefghijklmnopqrst";
  const std::pair<std::string, std::string> kCases[] = {
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"33\" bb=\"4444\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"3>\" bb=\"4>5\" />"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"'\" bb=\"x'y\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"\" bb=\"\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"0123456789abcdefghij\" bb=\"0123456789abcdefghijklmnopqrstuvwxyz\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"3\"\" bb=\"4\"\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"3\" bb=\"4'/>\"></t>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"3\" bb=\"4>x</t>\"></t>"},
      {"<t\"x a=\"1\" bb=\"2\"/>", "<t\"x a=\"3\" bb=\"4\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<u a=\"3\" bb=\"4\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t  a=\"3\" bb=\"4\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"3\"  bb=\"4\"/>"},
      {"<t a=\"1\" z=\"9\" bb=\"2\"/>", "<t a=\"3\" z=\"8\"\tbb=\"4\"/>"},
      {"<t bb=\"1\" z=\"9\" a=\"2\"/>", "<t bb=\"3\" z=\"8\"  a=\"4\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a='3' bb=\"4\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t a=\"3\"/>"},
      {"<t a=\"1\" bb=\"2\"/>", "<t/>"},
      {"<t a=\"1\" bb=\"2\">x</t>", "<t a=\"3\" bb=\"4\">y</t>"},
      {"<t a=\"1\" z=\"9\" bb=\"2\"/>", "<t a=\"3\" z=\"\" bb=\"4\"/>"},
      {"<t a=\"1\" z=\"9\" bb=\"2\"/>", "<t a=\"3\" z=\"8\"bb=\"4\"/>"},
      {"<t abcdefghijkl=\"1\" a=\"2\" bb=\"3\"/>", "<t abcdefghijkl=\"4\" a=\"5\" bb=\"6\"/>"},
      {"<" + longName + " a=\"1\" bb=\"2\"/>", "<" + longName + " a=\"3\" bb=\"4\"/>"},
      {"<" + longName + " a=\"1\" bb=\"2\"/>", "<abcdefghijklmnopqrsX a=\"3\" bb=\"4\"/>"},
      {"<" + longName + " a=\"1\" bb=\"2\"/>", "<abcdefghijklmnoX a=\"3\" bb=\"4\"/>"},
      {"<" + longName + " a=\"1\" bb=\"2\"/>", "<" + longName + " a=\"3\"/>"}};
  static constexpr std::string_view kNames[] = {"bb", "a", "", "bb"};
  static const TXmlWantedNames kPrepared(kNames);
  for (const auto& [first, next] : kCases) {
    for (const size_t padding : {0, 40}) {
      const std::string text = "<r>" + first + first + next + "</r>" + std::string(padding, ' ');
      for (const bool inPlace : {false, true}) {
        TXmlDoc doc;
        inPlace ? doc.SetTextInPlace(text.c_str()) : doc.SetText(text.c_str());
        ASSERT_TRUE(doc.FindElement("r") && doc.EnterElement()) << text;
        std::string_view values[std::size(kNames)];
        for (int tag = 0; tag < 3; ++tag) {
          ASSERT_TRUE(doc.FindElement(nullptr)) << text;
          doc.GetAttributeViews(doc.CurIdx, kPrepared, values);
        }
        for (size_t k = 0; k < std::size(kNames); ++k)
          EXPECT_EQ(GivenValue(values[k]), WalkValue(doc, doc.CurIdx, kNames[k]))
              << next << " / " << kNames[k] << " / padding " << padding;
      }
    }
  }
}

}  // namespace
