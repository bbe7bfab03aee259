#pragma once

#include <cstdint>
#include <string>

#include "xml/xml_char_class.h"

struct TXmlToken;

// Kinds of markup unit reported by ScanMarkup.
inline constexpr int32_t MK_END_TAG = 0;
inline constexpr int32_t MK_ELEMENT = 1;
inline constexpr int32_t MK_TEXT = 2;
inline constexpr int32_t MK_WHITESPACE = 4;
inline constexpr int32_t MK_CDATA = 8;
inline constexpr int32_t MK_PI = 16;
inline constexpr int32_t MK_COMMENT = 32;
inline constexpr int32_t MK_DECLARATION = 64;
inline constexpr int32_t MK_ERROR = -1;
inline constexpr int32_t MK_END_OF_TEXT = -2;

inline constexpr uint32_t MK_EMPTY_TAG = 0x10000;  // a start tag that closes itself

// One unit of markup or character data.
struct TXmlMarkup {
  int32_t Kind = MK_END_OF_TEXT;
  int32_t Begin = 0;
  int32_t Length = 0;
  uint32_t MarkupFlags = 0;
  int32_t NameLength = 0;  // MK_ELEMENT: of the tag name, which follows the '<' at Begin
  // MK_ERROR: what MarkupMessage tells. The message is only put together on
  // demand, since a parse keeps the first one alone.
  const char* Problem = "";
  int32_t ProblemOffset = 0;
  bool Unterminated = false;
};

// The positioned message of an MK_ERROR unit.
std::string MarkupMessage(const TXmlMarkup& markup);

// Reads the unit that begins at token.Next and leaves Next right after it.
// For an end tag the token's Start and End are set to its name. Malformed
// markup comes back as MK_ERROR with what was wrong and where (MarkupMessage),
// never as a failure. `length` is the text's: the NUL that ends the scan
// stands there and nowhere before, and bytes are read in blocks only before it.
int32_t ScanMarkup(TXmlToken& token, TXmlMarkup& markup, int32_t length);
#if defined(__SSE2__)
// Whether the processor has AVX2 (and the carry-less multiply that comes
// with it), with which the scan reads its 64-byte blocks in 32-byte lanes
// and the parse runs as code for it throughout.
bool XmlWideLanes();
// What XmlWideLanes() answers, set from the processor before main. Only the
// tests and the fuzzers clear it, to run the 16-byte lanes where AVX2 is.
extern bool XmlWideLanesOn;

// Code between these two is compiled for AVX2 and the carry-less multiply,
// to be run only where XmlWideLanes() holds.
#if defined(__clang__)
#define XML_WIDE_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2,pclmul\"))), apply_to = function)")
#define XML_WIDE_END _Pragma("clang attribute pop")
#else
#define XML_WIDE_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,pclmul\")")
#define XML_WIDE_END _Pragma("GCC pop_options")
#endif
#endif
// ScanMarkup as it reads without AVX2 (blocks in 16-byte lanes, bytewise
// without SSE2), and as code for AVX2, to be called only where
// XmlWideLanes() holds; ScanMarkup is the one the processor runs best, and
// the tests hold the two alike.
int32_t ScanMarkupNarrow(TXmlToken& token, TXmlMarkup& markup, int32_t length);
#if defined(__SSE2__)
int32_t ScanMarkupWide(TXmlToken& token, TXmlMarkup& markup, int32_t length);
#endif

// The scanner's reading of a start tag, for the builder, which edits start
// tags and must leave them reading as its table says.
//
// The end of the tag name that begins at `from` (right after the '<').
int32_t StartTagNameEnd(const char* text, int32_t from);
// Whether the byte at `p` stands outside quoted values, quotes paired from
// `from` on (the end of the tag name) as the scanner pairs them; p is not
// before `from`, nor behind the tag's '>'.
bool OutsideQuotes(const char* text, int32_t from, int32_t p);
// Whether a start tag whose name ends at `nameEnd` and whose '>' is at `gt`
// closes itself ("<a/>", "<a b='1'/>", "<a />"): the '/' must follow the
// name at once or stand after white space or a quote. Inline, as the scanner
// asks it of every start tag.
inline bool ClosesItself(const char* text, int32_t nameEnd, int32_t gt) {
  if (gt - 1 < nameEnd || text[gt - 1] != '/') return false;
  if (gt - 2 < nameEnd) return true;
  const char before = text[gt - 2];
  return XmlChar::Is(before, XmlChar::SPACE) || before == '\'' || before == '"';
}

// Whether the text's first unit would read otherwise with anything written
// before it: "<?>" at offset 0 runs on to the next "?>", since the '?' that
// opens it may not also close it there, while anywhere else it is whole.
bool StartReadsOtherwiseMoved(const char* text);

// Passes over the units from token.Next on that are a '<' with a byte that
// starts no unit after it: ScanMarkup would report each as an MK_ERROR unit
// with no effect beyond the one that a parse has just met.
void SkipRejectedTags(TXmlToken& token);
