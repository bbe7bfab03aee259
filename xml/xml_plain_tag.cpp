#include "xml/xml_plain_tag.h"

#if defined(XML_PLAIN_TAG_MASKS)
#include <immintrin.h>

#include "xml/xml_inline.h"
#include "xml/xml_markup.h"

namespace {

// One bit per byte of the 128 bytes from a tag's name on; a longer tag,
// rare in replies, is left to the walk.
using TBits = unsigned __int128;

struct TTagMasks {
  TBits Dq, Sq, Eq;
  TBits End;    // '>', '/' and '?'
  TBits Delim;  // the bytes that end a name: white space, '=', both quotes and End
};

inline int32_t LowestBit(TBits m) {
  const uint64_t lo = uint64_t(m);
  return lo != 0 ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(uint64_t(m >> 64));
}

// The reading twice: in 16-byte lanes, and as code for AVX2 in 32-byte lanes.
namespace narrow {
#define XML_WIDE_LANES 0
#include "xml/xml_plain_tag.inc"
#undef XML_WIDE_LANES
}  // namespace narrow

}  // namespace

bool ListPlainTagNarrow(const char* text, int32_t next, int32_t limit, std::vector<TXmlAttrSpan>& out) {
  return narrow::ListPlain(text, next, limit, out);
}

XML_WIDE_BEGIN
namespace {
namespace wide {
#define XML_WIDE_LANES 1
#include "xml/xml_plain_tag.inc"
#undef XML_WIDE_LANES
}  // namespace wide
}  // namespace

bool ListPlainTagWide(const char* text, int32_t next, int32_t limit, std::vector<TXmlAttrSpan>& out) {
  return wide::ListPlain(text, next, limit, out);
}
XML_WIDE_END
#endif
