// Any bytes through SetText: the element table stays sound, a second parse in
// a used document, in place, and one in 16-byte lanes give the same table,
// and a walk with FindElement, EnterElement and LeaveElement visits every
// element once, in document order, reading each one's name and attributes on
// the way.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "xml/tests/xml_invariants.h"
#include "xml/xml_doc.h"
#include "xml/xml_markup.h"

namespace {

const char* const kReplyNames[] = {"SplitCount", "FullScreenNo", "ScreenNo", "Naming",   "CameraID",
                                   "VideoState", "Status",       "CPUUsage", "MemUsage", "TotalMem"};

// The names a start tag spells out, the tag's own among them: its runs of
// bytes between blanks, quotes and the bytes that end a name.
std::vector<std::string> NamesInTag(std::string_view text, const TXmlElemPos& e) {
  std::vector<std::string> names;
  std::string name;
  for (int32_t i = e.Offset + 1; i < e.Offset + e.HeadLen(); ++i) {
    const char c = text[size_t(i)];
    if (std::strchr(" \t\r\n<>=/?'\"", c) == nullptr) {
      name += c;
    } else if (!name.empty()) {
      names.push_back(name);
      name.clear();
    }
  }
  return names;
}

void ReadCurrent(const TXmlDoc& doc) {
  const int32_t cur = doc.CurIdx;
  const TXmlElemPos& e = doc.RecordAt(cur);
  const std::string tag = doc.GetTagName();
  Require(tag == doc.TagNameOf(cur), "GetTagName is the current element's TagNameOf");
  Require(tag.size() < size_t(e.HeadLen()), "a tag name lies inside its start tag");
  const size_t rest = doc.DocText.size() - size_t(e.Offset);
  std::vector<std::string> names = NamesInTag(doc.DocText.View(), e);
  names.insert(names.end(), std::begin(kReplyNames), std::end(kReplyNames));
  for (const std::string& name : names) {
    const std::string value = doc.GetAttribute(name.c_str());
    Require(value == doc.GetAttributeAt(cur, name.c_str()), "GetAttribute reads GetAttributeAt(CurIdx)");
    Require(value.size() <= rest, "an attribute value comes from the text behind its element");
  }
}

// Visits the elements depth first. With `names`, each FindElement asks for
// the name of the element it is expected to find next.
std::vector<int32_t> Walk(TXmlDoc& doc, const std::vector<std::string>* names) {
  std::vector<int32_t> order;
  int32_t depth = 0;
  for (;;) {
    const char* name = nullptr;
    if (names && order.size() < names->size()) name = (*names)[order.size()].c_str();
    if (doc.FindElement(name)) {
      const int32_t found = doc.CurIdx;
      Require(found > 0 && found < doc.UsedCount, "FindElement finds a record in use");
      Require(doc.RecordAt(found).Parent == doc.ParentIdx, "the element found is a child of ParentIdx");
      Require(doc.ChildIdx == 0 && doc.CurKind == 1, "FindElement clears ChildIdx and sets CurKind");
      order.push_back(found);
      ReadCurrent(doc);
      Require(doc.EnterElement(), "an element found can be entered");
      Require(doc.ParentIdx == found && doc.CurIdx == 0 && doc.CurKind == 0,
              "entering stands before the first child");
      Require(doc.GetTagName().empty() && doc.GetAttribute("ScreenNo").empty(),
              "nothing to read without a current element");
      ++depth;
    } else {
      const int32_t left = doc.ParentIdx;
      if (!doc.LeaveElement()) {
        Require(depth == 0 && left == 0, "LeaveElement fails only at the top level");
        break;
      }
      Require(doc.CurIdx == left && doc.CurKind == 1, "leaving makes the parent current");
      --depth;
    }
  }
  return order;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // SetText stops at a NUL

  TXmlDoc doc;
  const bool wellFormed = doc.SetText(text.c_str());
  RequireSound(CheckXmlInvariants(doc), "SetText");
  Require(wellFormed == doc.ParseMessage.empty(), "the parse message is empty exactly when well-formed");
  const TXmlElemPos& root = doc.RecordAt(0);
  Require(wellFormed == (!root.HasFlag(EP_DOC_ILL_FORMED) && root.FirstChild != 0 &&
                         doc.RecordAt(root.FirstChild).NextSib == 0),
          "SetText's result follows the root record");

  // Records left over from another document must not show through. The used
  // document reads the text where it stands, as a reply is read, which must
  // come to the same (and read nothing behind the text's NUL).
  TXmlDoc used;
  used.SetText("<a><b x='1'><c/></b><d>text</d><e><f><g/></f></e></a><h/>");
  Require(used.SetTextInPlace(text.c_str()) == wellFormed, "a used document parses alike in place");
  Require(used.UsedCount == doc.UsedCount && used.ParseMessage == doc.ParseMessage,
          "a used document gets the same records and message");
  for (int32_t i = 0; i < doc.UsedCount; ++i)
    Require(std::memcmp(&used.RecordAt(i), &doc.RecordAt(i), sizeof(TXmlElemPos)) == 0,
            "a used document gets the same records");

#if defined(__SSE2__)
  // Where the processor has AVX2 the parse above ran as code for it; in
  // 16-byte lanes, as elsewhere, it must build the same.
  if (XmlWideLanes()) {
    XmlWideLanesOn = false;
    TXmlDoc narrow;
    Require(narrow.SetText(text.c_str()) == wellFormed && narrow.UsedCount == doc.UsedCount &&
                narrow.ParseMessage == doc.ParseMessage,
            "both lane widths parse alike");
    for (int32_t i = 0; i < doc.UsedCount; ++i)
      Require(std::memcmp(&narrow.RecordAt(i), &doc.RecordAt(i), sizeof(TXmlElemPos)) == 0,
              "both lane widths build the same records");
    XmlWideLanesOn = true;
  }
#endif

  const std::vector<int32_t> order = Walk(doc, nullptr);
  Require(order.size() == size_t(doc.UsedCount - 1), "the walk visits every element");
  for (size_t k = 0; k < order.size(); ++k)
    Require(order[k] == int32_t(k + 1), "the walk visits the elements in the parse's order");
  RequireSound(CheckXmlInvariants(doc), "the walk");

  std::vector<std::string> names;
  for (int32_t i : order) names.push_back(doc.TagNameOf(i));
  doc.SetText(text.c_str());
  Require(Walk(doc, &names) == order, "finding each element by its name takes the same walk");
  return 0;
}
