#pragma once

#include <cstdint>
#include <vector>

#include "xml/xml_attr_span.h"

// 64-bit x86 reads tags off masks of 128 bits; others walk them byte by byte.
#if defined(__SSE2__) && defined(__x86_64__)
#define XML_PLAIN_TAG_MASKS 1

// The entries ListAttributes makes of the start tag from `next` on (right
// after its '<'), read off bit masks of the whole tag when the tag is in the
// plain form: its name, then name="value" or name='value' after white space
// or a closing quote, then white space and '>', '/' or '?', all within 128
// bytes. False, with `out` in no particular state, for any other tag, which
// the walk then reads. In 16-byte lanes, or in 32-byte lanes as code for
// AVX2 (only where XmlWideLanes() holds); the tests hold the two alike.
bool ListPlainTagNarrow(const char* text, int32_t next, int32_t limit, std::vector<TXmlAttrSpan>& out);
bool ListPlainTagWide(const char* text, int32_t next, int32_t limit, std::vector<TXmlAttrSpan>& out);
#endif
