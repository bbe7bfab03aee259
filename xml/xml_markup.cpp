#include "xml/xml_markup.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "xml/xml_char_class.h"
#include "xml/xml_inline.h"
#include "xml/xml_markup_rules.h"
#include "xml/xml_token.h"

namespace {

using namespace XmlMarkupRules;
using XmlChar::Is;
using XmlChar::SkipUntil;

// The block loops are written out where they are used (XML_ALWAYS_INLINE),
// so that the constant masks stay in registers.

// The scan, twice: with blocks in 16-byte lanes (bytewise without SSE2),
// and as code for AVX2, its 64-byte blocks in 32-byte lanes.
namespace narrow {
#define XML_WIDE_LANES 0
#include "xml/xml_markup_scan.inc"
#undef XML_WIDE_LANES
}  // namespace narrow

#if defined(__SSE2__)
XML_WIDE_BEGIN
namespace wide {
#define XML_WIDE_LANES 1
#include "xml/xml_markup_scan.inc"
#undef XML_WIDE_LANES
}  // namespace wide
XML_WIDE_END

#endif

}  // namespace

int32_t StartTagNameEnd(const char* text, int32_t from) { return SkipUntil(text, from, XmlChar::TAG_NAME_END); }

bool OutsideQuotes(const char* text, int32_t from, int32_t p) {
  for (int32_t i = from;;) {
    i = SkipUntil(text, i, XmlChar::STOP_GT | XmlChar::STOP_DQ | XmlChar::STOP_SQ);
    if (i >= p || (text[i] != '"' && text[i] != '\'')) return true;
    i = SkipQuoted(text, i, false);
    if (i >= p) return false;
    ++i;
  }
}

bool StartReadsOtherwiseMoved(const char* text) { return text[0] == '<' && text[1] == '?' && text[2] == '>'; }

std::string MarkupMessage(const TXmlMarkup& markup) {
  const std::string at = " at offset " + std::to_string(markup.ProblemOffset);
  if (markup.Unterminated) return markup.Problem + at + " unterminated";
  return "Incorrect " + std::string(markup.Problem) + at;
}

// A rejected tag is its '<', the byte after it, and what follows up to a '>'
// (which it takes) or a '<' (which it leaves), as ScanMarkup reads it.
void SkipRejectedTags(TXmlToken& token) {
  const char* s = token.Source;
  int32_t p = token.Next;
  while (s[p] == '<' && s[p + 1] != '\0' && !Is(s[p + 1], XmlChar::STARTS_UNIT)) {
    if (s[p + 2] == '<') {  // the next '<' ends it at once, as in a run of them
      p += 2;
      continue;
    }
    const int32_t i = SkipRejected(s, p + 2);
    p = s[i] == '>' ? i + 1 : i;
  }
  token.Next = p;
}

#if defined(__SSE2__)
bool XmlWideLanesOn = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
}();

bool XmlWideLanes() { return XmlWideLanesOn; }
#endif

int32_t ScanMarkup(TXmlToken& token, TXmlMarkup& markup, int32_t length) {
#if defined(__SSE2__)
  if (XmlWideLanes()) return wide::Scan(token, markup, length);
#endif
  return narrow::Scan(token, markup, length);
}

int32_t ScanMarkupNarrow(TXmlToken& token, TXmlMarkup& markup, int32_t length) {
  return narrow::Scan(token, markup, length);
}

#if defined(__SSE2__)
int32_t ScanMarkupWide(TXmlToken& token, TXmlMarkup& markup, int32_t length) {
  return wide::Scan(token, markup, length);
}
#endif

