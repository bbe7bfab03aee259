#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_attr_span.h"
#include "xml/xml_char_class.h"

inline constexpr uint32_t TOK_QUOTED = 0x8000;  // the last token FindAttribute read was a quoted value

// One token inside a tag of a document text, by the offsets of its first and
// last byte (End < Start: empty), and where the next scan step begins. Valid
// only while the text is unchanged; the text must end with a NUL.
struct TXmlToken {
  int32_t Start = 0;
  int32_t End = -1;
  int32_t Next = 0;
  const char* Source;
  uint32_t Flags = 0;
  int32_t GapStart = 0;  // white space in front of the attribute name FindAttribute found
  int32_t GapLen = 0;

  explicit TXmlToken(const char* source) : Source(source) {}
};

// Moves `offset` past blanks, tabs, CRs and LFs; true unless it reached the NUL.
bool SkipSpace(const char* text, int32_t& offset);

// Reads the name token from Next on, after white space. A delimiter standing
// first is a token of its own ("/" of an end tag). False at the end of the text.
bool NextName(TXmlToken& token);

std::string TokenText(const TXmlToken& token);

// Whether a form of a name may end right before byte `next` of the name (its
// NUL included): the one rule by which an end tag names an open tag.
inline bool EndsForm(char next) { return XmlChar::Is(next, XmlChar::MATCH_TERM); }

// The token is a form of `name`: it equals the start of `name`, and EndsForm
// holds for the byte of `name` that follows ("Job" matches "Job" and
// "Job[2]", not "Jobs"). Case matters.
bool TokenMatches(const TXmlToken& token, const char* name);
bool TokenMatches(const TXmlToken& token, std::string_view name);

// Whether the `length` bytes at `a` and `b` are the same. Most names are
// short: up to 16 bytes are compared as two words that may overlap, without
// a call.
inline bool SameBytes(const char* a, const char* b, size_t length) {
  const auto same = [a, b](auto word, size_t at) {
    decltype(word) x, y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x == y;
  };
  if (length >= 8 && length <= 16) return same(uint64_t(), 0) && same(uint64_t(), length - 8);
  if (length >= 4 && length < 8) return same(uint32_t(), 0) && same(uint32_t(), length - 4);
  if (length < 4) {
    for (size_t k = 0; k < length; ++k)
      if (a[k] != b[k]) return false;
    return true;
  }
  return std::memcmp(a, b, length) == 0;
}

// The same rule for the `length` bytes at `bytes`, which hold no NUL.
inline bool IsFormOf(const char* bytes, size_t length, std::string_view name) {
  return length <= name.size() && (length == name.size() || EndsForm(name[length])) &&
         SameBytes(name.data(), bytes, length);
}

// Walks a start tag from Next (right after its '<') to the value of attribute
// `name`. True with the token on the value (without quotes; on the name itself
// when it has no value). False when the tag ends first, with Next right after
// the tag's last name or value: where a new attribute goes.
//
// A quoted value runs to the next byte equal to its opening quote, whatever
// stands between, so it may pass the '>' where the markup scanner ends the
// tag: in "<e k=><a x='1'/></e>" the walk over e's tag finds x's value in the
// tag that follows. It does not pass the '>' at `limit`, where the element
// ends: the caller gives the last byte of the element's extent, and beyond it
// the walk would read other elements' tags, as many times as it is asked.
// Without a limit it runs on to the NUL.
bool FindAttribute(TXmlToken& token, const char* name, int32_t limit = INT32_MAX);

// Every attribute name of the start tag from `next` on (right after its
// '<'), in order, read by the walk of FindAttribute with the same `limit`:
// the first entry whose name matches a name gives FindAttribute's value for
// it, and no entry matching means FindAttribute returns false. The limit
// lies within the text, and the text holds no NUL before the byte after it,
// which may be read.
void ListAttributes(const char* text, int32_t next, int32_t limit, std::vector<TXmlAttrSpan>& out);
