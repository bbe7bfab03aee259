#pragma once

#include <cstddef>
#include <cstdint>

// Byte classes of the tag and markup scans, one table lookup per byte. The
// NUL that ends every document text belongs to every stop class, so a scan
// that skips "until a stop byte" never runs past the text.
namespace XmlChar {

enum : uint16_t {
  SPACE = 0x0001,        // " \t\n\r"
  NAME_DELIM = 0x0002,   // NextName: white space and "<>=\\/?!"
  ATTR_DELIM = 0x0004,   // FindAttribute, attribute names: "= \t\n\r>/?"
  VALUE_DELIM = 0x0008,  // FindAttribute, unquoted values: " \t\n\r>"
  MATCH_TERM = 0x0010,   // EndsForm, where a form of a name may end: NUL and " =/[]"
  TAG_NAME_END = 0x0020, // ScanMarkup, end of a tag name: " \t\n\r/>"
  NAME_START = 0x0040,   // ScanMarkup: 'A'-'Z', '_', ':' and every byte above 0x60
  STOP_GT = 0x0080,      // ScanMarkup stop bytes, one per byte that matters
  STOP_LT = 0x0100,
  STOP_DQ = 0x0200,
  STOP_SQ = 0x0400,
  NOT_SPACE = 0x0800,    // every byte but " \t\n\r", NUL included: where a run of white space ends
  STARTS_UNIT = 0x1000,  // ScanMarkup, the byte after '<' that makes it a unit: NAME_START and "/!?"
};

constexpr uint16_t ClassOf(unsigned c) {
  uint16_t k = 0;
  const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
  if (space) k |= SPACE | VALUE_DELIM | ATTR_DELIM | TAG_NAME_END | NAME_DELIM;
  else k |= NOT_SPACE;
  if (c == ' ') k |= MATCH_TERM;
  switch (c) {
    case '<': k |= NAME_DELIM | STOP_LT; break;
    case '>': k |= NAME_DELIM | ATTR_DELIM | VALUE_DELIM | TAG_NAME_END | STOP_GT; break;
    case '=': k |= NAME_DELIM | ATTR_DELIM | MATCH_TERM; break;
    case '\\': k |= NAME_DELIM; break;
    case '/': k |= NAME_DELIM | ATTR_DELIM | MATCH_TERM | TAG_NAME_END; break;
    case '?': k |= NAME_DELIM | ATTR_DELIM; break;
    case '!': k |= NAME_DELIM; break;
    case '[': case ']': k |= MATCH_TERM; break;
    case '"': k |= STOP_DQ; break;
    case '\'': k |= STOP_SQ; break;
    case 0: k |= NAME_DELIM | ATTR_DELIM | VALUE_DELIM | MATCH_TERM | TAG_NAME_END | STOP_GT | STOP_LT |
                 STOP_DQ | STOP_SQ; break;
    default: break;
  }
  if ((c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c > 0x60) k |= NAME_START | STARTS_UNIT;
  if (c == '/' || c == '!' || c == '?') k |= STARTS_UNIT;
  return k;
}

struct TTable {
  uint16_t Class[256];
  constexpr TTable() : Class() {
    for (unsigned c = 0; c < 256; ++c) Class[c] = ClassOf(c);
  }
};

inline constexpr TTable Table;

inline bool Is(char c, uint16_t cls) { return (Table.Class[static_cast<unsigned char>(c)] & cls) != 0; }

// How many bytes from `p` on come before the first whose entry in `classes`
// meets `stop`, which must take the NUL's entry. Four bytes a round: each
// byte is read only after the one before it proved not to be the NUL, so the
// loop never reads past the text.
template <typename TClass>
inline size_t CountUntil(const TClass (&classes)[256], const unsigned char* p, TClass stop) {
  const unsigned char* const start = p;
  for (;; p += 4) {
    if (classes[p[0]] & stop) break;
    if (classes[p[1]] & stop) return size_t(p + 1 - start);
    if (classes[p[2]] & stop) return size_t(p + 2 - start);
    if (classes[p[3]] & stop) return size_t(p + 3 - start);
  }
  return size_t(p - start);
}

// First offset from `i` on whose byte is in `stop` (NUL is in every stop class).
inline int32_t SkipUntil(const char* text, int32_t i, uint16_t stop) {
  return i + int32_t(CountUntil(Table.Class, reinterpret_cast<const unsigned char*>(text) + i, stop));
}

}  // namespace XmlChar
