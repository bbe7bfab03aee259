#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "xml/tests/xml_invariants.h"
#include "xml/xml_doc.h"

namespace {

// A heap copy of the text with nothing behind its NUL, so that the address
// sanitizer and valgrind report any read past it.
std::unique_ptr<char[]> ExactCopy(const std::string& text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  return copy;
}

// The table, the message, the result and each element's name and "k" value.
std::string Outcome(TXmlDoc& doc, bool result) {
  std::string s = std::to_string(result) + '|' + doc.GetParseMessage() + '|';
  for (int32_t i = 0; i < doc.UsedCount; ++i) {
    const TXmlElemPos& e = doc.RecordAt(i);
    for (const int32_t v : {e.Offset, e.TotalLen, int32_t(e.TagLens), int32_t(e.FlagsLevel), e.Parent,
                            e.FirstChild, e.NextSib, e.PrevSib})
      s += std::to_string(v) + ',';
    doc.CurIdx = i;
    doc.CurKind = i != 0;
    s += doc.TagNameOf(i) + '=' + doc.GetAttribute("k") + ';';
  }
  doc.CurIdx = 0;
  doc.CurKind = 0;
  return s;
}

void ExpectSameAsCopied(const std::string& text) {
  TXmlDoc copied;
  const bool copiedResult = copied.SetText(text.c_str());
  const std::string expected = Outcome(copied, copiedResult);
  const std::unique_ptr<char[]> buffer = ExactCopy(text);
  TXmlDoc inPlace;
  const bool result = inPlace.SetTextInPlace(buffer.get());
  ASSERT_EQ(inPlace.Text().data(), buffer.get()) << text;
  ASSERT_EQ(CheckXmlInvariants(inPlace), "") << text;
  ASSERT_EQ(Outcome(inPlace, result), expected) << text;
}

// Bodies that end inside a unit make the scanner's blocks run up to the NUL;
// every length from 0 to 150 bytes before the end puts the NUL at every
// place of a 16- and a 64-byte block.
TEST(XmlInPlace, ReadsAsTheCopyWouldAndNothingPastTheNul) {
  const char* const endings[] = {
      "<e k=\"v\" j='w'/>", "<e k=\"v\" j='w", "<e k=\"v>\"", "<e k='v'", "<!-- c -", "<![CDATA[ x ]]",
      "<?p x", "<!DOCTYPE r [<!ENTITY x 'y'", "text", "</r", "<", "",
  };
  for (const char* ending : endings) {
    for (size_t pad = 0; pad <= 150; ++pad) {
      ExpectSameAsCopied("<r k='" + std::string(pad, 'a') + "'>" + ending);
      ExpectSameAsCopied("<r>" + std::string(pad, ' ') + ending);
    }
  }
}

TEST(XmlInPlace, RandomTextsReadAsTheCopyWould) {
  const char* const pieces[] = {
      "<a>", "<b k='1'>", "<a k=\"x&amp;y\"/>", "</a>", "</b>", "<c/>", "<a b='>'/>", "x", " ",
      "<!--c-->", "<1>", "</b2>", "<?p?>", "<![CDATA[]]>", "<!DOCTYPE r [<!X>]>", "<a", "'", "\"", ">", "<",
  };
  std::mt19937 random(20261224);
  std::uniform_int_distribution<size_t> pick(0, sizeof(pieces) / sizeof(pieces[0]) - 1);
  std::uniform_int_distribution<int> count(0, 40);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int n = count(random); n > 0; --n) text += pieces[pick(random)];
    ExpectSameAsCopied(text);
  }
}

// Each way the document may change its text or hand it out takes its own
// copy first; the buffer is then given back and overwritten, and the
// document must not notice.
TEST(XmlInPlace, EditsAndGetTextWorkOnTheirOwnCopy) {
  const std::string text = "<r><e k=\"1\"/></r>";
  const struct {
    const char* Name;
    bool (*Change)(TXmlDoc&);
    const char* Expected;
    const char* CurrentK;  // the value of k of the element the cursor is on afterwards
  } cases[] = {
      {"AddElement", [](TXmlDoc& d) { return d.AddElement("f", nullptr, XmlAddNoBreak); },
       "<r><e k=\"1\"/><f/></r>", ""},
      {"SetAttribute", [](TXmlDoc& d) { return d.SetAttribute(d.CurIdx, "k", "22"); },
       "<r><e k=\"22\"/></r>", "22"},
      {"GetText", [](TXmlDoc& d) { return d.GetText() == "<r><e k=\"1\"/></r>"; }, "<r><e k=\"1\"/></r>", "1"},
      {"SetText", [](TXmlDoc& d) { return d.SetText("<s k='3'/>") && d.FindElement("s"); }, "<s k='3'/>", "3"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<char[]> buffer = ExactCopy(text);
    TXmlDoc doc;
    ASSERT_TRUE(doc.SetTextInPlace(buffer.get()));
    ASSERT_TRUE(doc.FindElement("r") && doc.EnterElement() && doc.FindElement("e")) << c.Name;
    ASSERT_TRUE(c.Change(doc)) << c.Name;
    EXPECT_NE(doc.Text().data(), buffer.get()) << c.Name;
    std::memset(buffer.get(), '<', text.size());
    buffer.reset();
    EXPECT_EQ(doc.GetText(), c.Expected) << c.Name;
    EXPECT_EQ(CheckXmlInvariants(doc), "") << c.Name;
    EXPECT_EQ(doc.GetAttribute("k"), c.CurrentK) << c.Name;
  }
}

}  // namespace
