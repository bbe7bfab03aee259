#include "xml/xml_escape.h"

#include <cstring>

#include "xml/xml_char_class.h"
#include "xml/xml_token.h"

namespace {

// Byte classes for the escaping walk: it copies runs of plain bytes and stops
// only on the end of the text or on a byte that may need a reference.
enum : unsigned char {
  kEscEnd = 1,     // the terminating NUL
  kEscAlways = 2,  // < & >
  kEscQuote = 4,   // ' ", only with XmlEscQuotes
};

struct TEscClasses {
  unsigned char Of[256] = {};
  constexpr TEscClasses() {
    Of[0] = kEscEnd;
    Of[unsigned('<')] = Of[unsigned('&')] = Of[unsigned('>')] = kEscAlways;
    Of[unsigned('\'')] = Of[unsigned('"')] = kEscQuote;
  }
};
constexpr TEscClasses kEscClasses;

bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'f'; }

// Length of the reference "&name;" (or "&#...;") that starts at `amp`, ';'
// included, or 0 when the bytes there do not form one.
size_t EntityRefLength(const char* amp) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(amp) + 1;
  if (!(IsAsciiLetter(*p) || *p == '#' || *p == '_' || *p == ':' || *p >= 0x80)) return 0;
  ++p;
  while (IsAsciiLetter(*p) || IsDigit(*p) || *p == '_' || *p == ':' || *p == '-' || *p == '.' ||
         *p >= 0x80)
    ++p;
  if (*p != ';') return 0;
  return reinterpret_cast<const char*>(p) - amp + 1;
}

struct TNamedEntity {
  const char* Name;  // with its closing ';'
  size_t Length;
  char Character;
};
// Tried in this order when reading.
constexpr TNamedEntity kNamedEntities[] = {
    {"lt;", 3, '<'}, {"amp;", 4, '&'}, {"gt;", 3, '>'}, {"apos;", 5, '\''}, {"quot;", 5, '"'},
};

// The digits of a numeric reference as strtol reads them in base 10 or 16,
// over the range [p, end) only, and saturating instead of overflowing.
long ConvertDigits(const char* p, const char* end, int base) {
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (base == 16 && end - p >= 3 && p[0] == '0' && (p[1] | 0x20) == 'x' &&
      (IsDigit(p[2]) || IsHexLetter(p[2])))
    p += 2;
  constexpr long kLimit = 0x7FFFFFFF;
  long value = 0;
  for (; p < end; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    int digit;
    if (IsDigit(c))
      digit = c - '0';
    else if (base == 16 && IsHexLetter(c))
      digit = (c | 0x20) - 'a' + 10;
    else
      break;
    value = value > (kLimit - digit) / base ? kLimit : value * base + digit;
  }
  return negative ? -value : value;
}

// Writes a decoded character reference; false for a value that is not written.
bool AppendCodePoint(std::string& out, long value) {
  if (value < 0x80) {
    out += static_cast<char>(value & 0xFF);
  } else if (value < 0x800) {
    out += static_cast<char>(0xC0 | (value >> 6));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    out += static_cast<char>(0xE0 | (value >> 12));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (value >> 18));
    out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    return false;
  }
  return true;
}

// Decodes the reference at text[i] == '&' into `out`; returns the number of
// bytes consumed, or 0 when it is not one (the caller copies the '&').
size_t DecodeReference(const char* text, size_t i, size_t length, std::string& out) {
  if (i + 1 < length && text[i + 1] == '#') {
    size_t digits = i + 2;
    int base = 10;
    if (digits < length && text[digits] == 'x') {
      base = 16;
      ++digits;
    }
    // At most 7 bytes between the prefix and the ';'.
    size_t semi = digits;
    while (semi < length && semi < digits + 8 && text[semi] != '\0' && text[semi] != ';') ++semi;
    if (semi >= length || semi >= digits + 8 || text[semi] != ';') return 0;
    const long value = ConvertDigits(text + digits, text + semi, base);
    if (value == 0 || !AppendCodePoint(out, value)) return 0;
    return semi + 1 - i;
  }
  for (const TNamedEntity& entity : kNamedEntities) {
    if (i + 1 + entity.Length <= length && text[i + 1] == entity.Name[0] &&
        SameBytes(text + i + 1, entity.Name, entity.Length)) {
      out += entity.Character;
      return entity.Length + 1;
    }
  }
  return 0;
}

}  // namespace

size_t UnescapedLength(const char* text, int flags) {
  const unsigned char stop = kEscEnd | kEscAlways | ((flags & XmlEscQuotes) ? kEscQuote : 0);
  return XmlChar::CountUntil(kEscClasses.Of, reinterpret_cast<const unsigned char*>(text), stop);
}

void AppendEscaped(std::string& out, const char* text, int flags) {
  const char* p = text;
  for (;;) {
    const char* run = p;
    p += UnescapedLength(p, flags);
    out.append(run, p - run);
    switch (*p) {
      case '\0':
        return;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '&':
        if (flags & XmlEscKeepEntities) {
          if (const size_t ref = EntityRefLength(p)) {
            out.append(p, ref);
            p += ref;
            continue;
          }
        }
        out += "&amp;";
        break;
    }
    ++p;
  }
}

std::string EscapeText(const char* text, int flags) {
  const size_t n = std::strlen(text);
  std::string out;
  out.reserve(n + n / 10 + 7);
  AppendEscaped(out, text, flags);
  return out;
}

void AssignUnescaped(std::string& out, const char* text, size_t length) {
  const void* amp = length ? std::memchr(text, '&', length) : nullptr;
  out.clear();
  // Most values hold no reference: one copy, no walk.
  if (!amp) {
    out.append(text, length);
    return;
  }
  if (out.capacity() < length) out.reserve(length);
  size_t i = 0;
  for (;;) {
    const size_t at = amp ? static_cast<const char*>(amp) - text : length;
    if (at > i) out.append(text + i, at - i);
    if (at == length) break;
    // A '&' followed by another starts no reference: a run of them is copied
    // at once, up to its last, which may start one.
    size_t last = at;
    while (last + 1 < length && text[last + 1] == '&') ++last;
    if (last > at) out.append(last - at, '&');
    const size_t used = DecodeReference(text, last, length, out);
    if (used) {
      i = last + used;
    } else {
      out += '&';
      i = last + 1;
    }
    amp = i >= length ? nullptr : std::memchr(text + i, '&', length - i);
  }
}

std::string UnescapeText(const char* text, int length) {
  std::string out;
  AssignUnescaped(out, text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
  return out;
}

std::string WrapCData(const char* text) {
  std::string out = "<![CDATA[";
  const char* p = text;
  while (const char* end = std::strstr(p, "]]>")) {
    out.append(p, end - p);
    out += "]]]]><![CDATA[>";
    p = end + 3;
  }
  out += p;
  out += "]]>";
  return out;
}
