#include "xml/xml_doc.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "xml/xml_char_class.h"
#include "xml/xml_inline.h"
#include "xml/xml_markup.h"
#include "xml/xml_markup_rules.h"
#include "xml/xml_open_tags.h"
#include "xml/xml_token.h"

namespace {

using namespace XmlMarkupRules;
using XmlChar::Is;
using XmlChar::SkipUntil;

const char MSG_EMPTY_DOCUMENT[] = "Empty document";
const char MSG_NO_ROOT[] = "No root element";
const char MSG_ROOT_SIBLING[] = "Root element has sibling";
const char MSG_OUT_OF_MEMORY[] = "Out of memory";

std::string Quoted(std::string_view name) { return "'" + std::string(name) + "'"; }
std::string AtOffset(int32_t offset) { return " at offset " + std::to_string(offset); }

// The element pass, twice, with the markup scanner compiled beside it, so
// that the pass reads the usual units inline: the wide one is code for AVX2
// and runs where the processor has it, so that the whole parse does.
namespace narrow {
#define XML_WIDE_LANES 0
#include "xml/xml_markup_scan.inc"
#undef XML_WIDE_LANES
#include "xml/xml_element_pass.inc"
}  // namespace narrow

#if defined(__SSE2__)
XML_WIDE_BEGIN
namespace wide {
#define XML_WIDE_LANES 1
#include "xml/xml_markup_scan.inc"
#undef XML_WIDE_LANES
#include "xml/xml_element_pass.inc"
}  // namespace wide
XML_WIDE_END
#endif

}  // namespace

bool TXmlDoc::SetText(const char* text) { return LoadText(text, false); }

bool TXmlDoc::SetTextInPlace(const char* text) { return LoadText(text, true); }

bool TXmlDoc::LoadText(const char* text, bool inPlace) {
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  Built = 0;  // the builder knows nothing of the new text
  try {
    if (length > size_t(INT32_MAX)) throw std::bad_alloc();  // offsets are 32-bit
    if (inPlace) {
      DocText.clear();
      InPlace = std::string_view(text, length);
    } else {
      DocText.assign(text, length);
      InPlace = {};
    }
    ParseMessage.clear();
    return ParseDocument();
  } catch (const std::bad_alloc&) {
    // A pass cut short leaves links into a table it never finished; the
    // document is left empty instead, as a text without elements leaves it.
    DocText.clear();
    InPlace = {};
    AttributesOf = 0;
    ParentIdx = CurIdx = ChildIdx = 0;
    CurKind = 0;
    UsedCount = 1;
    if (Capacity > 0) RecordAt(0) = TXmlElemPos{};
    ParseMessage.assign(MSG_OUT_OF_MEMORY);  // short enough for the string's own buffer
    throw;
  }
}

bool TXmlDoc::ParseDocument() {
  AttributesOf = 0;
  ParentIdx = CurIdx = ChildIdx = 0;
  CurKind = 0;
  UsedCount = 1;
  const std::string_view text = Text();
  ReserveRecords(int32_t(text.size() / 64 + 8));
  TXmlElemPos& root = RecordAt(0);
  root = TXmlElemPos{};
  if (text.empty()) {
    ParseMessage = MSG_EMPTY_DOCUMENT;
  } else if (text == ElementlessText) {
    root = ElementlessRoot;
    ParseMessage = MSG_NO_ROOT;
  } else {
    TXmlToken token(text.data());
    const int32_t first = BuildElementTree(token);
    TXmlElemPos& top = RecordAt(0);
    top.TotalLen = int32_t(text.size());
    if (first == 0) {
      ParseMessage = MSG_NO_ROOT;
      if (text.size() <= ELEMENTLESS_MAX) {
        ElementlessText.clear();  // none while the two are assigned
        ElementlessRoot = top;
        ElementlessText = text;
      }
    } else {
      top.FirstChild = first;
      if (RecordAt(first).NextSib != 0) ParseMessage = MSG_ROOT_SIBLING;
    }
  }
  ParentIdx = CurIdx = ChildIdx = 0;
  CurKind = 0;
  const TXmlElemPos& top = RecordAt(0);
  return !top.HasFlag(EP_DOC_ILL_FORMED) && top.FirstChild != 0 &&
         RecordAt(top.FirstChild).NextSib == 0;
}

int32_t TXmlDoc::BuildElementTree(TXmlToken& token) {
  ParseMessage.clear();
  token.Next = 0;
#if defined(__SSE2__)
  if (XmlWideLanes()) return wide::TElementPass(*this, token, *OpenTags).Run();
#endif
  return narrow::TElementPass(*this, token, *OpenTags).Run();
}
