#pragma once

#include <cstdint>
#include <cstring>

#include "xml/xml_char_class.h"
#include "xml/xml_markup.h"

// What the markup scan reads bodies and reports problems by, for the two
// files that compile the scan: xml_markup.cpp for ScanMarkup, and the parser,
// whose element pass runs it inline.
namespace XmlMarkupRules {

using XmlChar::SkipUntil;

// What ends the unit being scanned. The one-byte terminators are also met by
// any '>' outside quotes; the longer ones need their leading bytes before it.
enum TTerminator { TERM_NONE, TERM_LT, TERM_GT, TERM_PI, TERM_COMMENT, TERM_CDATA };

inline constexpr const char* TERMINATOR_TEXT[] = {"", "<", ">", "?>", "-->", "]]>"};
inline constexpr int32_t TERMINATOR_LENGTH[] = {0, 1, 1, 2, 3, 3};

// Where the scan stands while no terminator is set: at the start of the unit,
// just after "<", "<!", "<!-" or "<![", in a run of white space, or inside a
// document type declaration between its inner units.
enum TState { ST_START, ST_AFTER_LT, ST_AFTER_BANG, ST_AFTER_DASH, ST_AFTER_BRACKET, ST_SPACE,
              ST_DOCTYPE, ST_BODY };

inline void SetIncorrect(TXmlMarkup& markup, const char* what, int32_t offset) {
  markup.Problem = what;
  markup.ProblemOffset = offset;
  markup.Unterminated = false;
}

inline void SetUnterminated(TXmlMarkup& markup, const char* what, int32_t offset) {
  markup.Problem = what;
  markup.ProblemOffset = offset;
  markup.Unterminated = true;
}

inline const char* UnitName(int32_t kind, bool inDoctype) {
  if (inDoctype || kind == MK_DECLARATION) return "Doctype";
  switch (kind) {
    case MK_ELEMENT: return "Element tag";
    case MK_END_TAG: return "Element end tag";
    case MK_CDATA: return "CDATA Section";
    case MK_PI: return "Processing instruction";
    case MK_COMMENT: return "Comment";
    default: return "tag";
  }
}

// The offset of the closing quote that matches the one at `i`, or of the NUL
// (or, with `alsoLt`, of a '<') that comes first.
inline int32_t SkipQuoted(const char* s, int32_t i, bool alsoLt) {
  uint16_t stop = s[i] == '"' ? XmlChar::STOP_DQ : XmlChar::STOP_SQ;
  if (alsoLt) stop |= XmlChar::STOP_LT;
  return SkipUntil(s, i + 1, stop);
}

// Whether the '>' at `g` ends the terminator `t` of `n` bytes: the bytes
// before it are the terminator's first n - 1 (one or two).
inline bool EndsTerminator(const char* s, int32_t g, const char* t, int32_t n) {
  return g > n && s[g - 1] == t[n - 2] && (n == 2 || s[g - 2] == t[0]);
}

// The body of rejected markup, which also ends before a '<', even in quotes.
inline int32_t SkipRejected(const char* s, int32_t i) {
  for (;;) {
    i = SkipUntil(s, i, XmlChar::STOP_GT | XmlChar::STOP_LT | XmlChar::STOP_DQ | XmlChar::STOP_SQ);
    const char quote = s[i];
    if (quote != '"' && quote != '\'') return i;
    i = SkipQuoted(s, i, true);
    if (s[i] != quote) return i;
    ++i;
  }
}

#if !defined(__SSE2__)
// Whether the bytes [from, to) hold quotation marks only, an even number of
// them, so that a '>' at `to` stands outside quotes. Sixteen bytes a round,
// then eight, in loops of fixed length that compilers turn into vector
// compares; each byte position keeps its own parity and its own "apostrophe
// seen" until the end, so no branch depends on where a quote stands.
inline bool QuotesPaired(const char* s, int32_t from, int32_t to) {
  constexpr int32_t kBlock = 16;
  unsigned char odd[kBlock] = {};
  unsigned char apostrophe[kBlock] = {};
  int32_t i = from;
  for (; i + kBlock <= to; i += kBlock) {
    for (int32_t k = 0; k < kBlock; ++k) {
      odd[k] ^= s[i + k] == '"';
      apostrophe[k] |= s[i + k] == '\'';
    }
  }
  if (i + kBlock / 2 <= to) {
    for (int32_t k = 0; k < kBlock / 2; ++k) {
      odd[k] ^= s[i + k] == '"';
      apostrophe[k] |= s[i + k] == '\'';
    }
    i += kBlock / 2;
  }
  for (int32_t k = 0; i < to; ++i, ++k) {
    odd[k] ^= s[i] == '"';
    apostrophe[k] |= s[i] == '\'';
  }
  // Each byte of `parity` is 0 or 1; the top byte of the product is their sum.
  uint64_t words[4];
  std::memcpy(words, odd, sizeof odd);
  std::memcpy(words + 2, apostrophe, sizeof apostrophe);
  const uint64_t parity = words[0] ^ words[1];
  return (words[2] | words[3]) == 0 && ((parity * 0x0101010101010101u) >> 56 & 1) == 0;
}
#endif

}  // namespace XmlMarkupRules
