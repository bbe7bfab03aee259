#pragma once

#include <string>

// Option bits of EscapeText. The builder's flags word uses the same two bits
// and is passed on whole; every other bit is ignored here.
inline constexpr int XmlEscKeepEntities = 0x0008;  // leave well-formed "&name;" as it is
inline constexpr int XmlEscQuotes = 0x0100;        // escape ' and " too

// Plain text to its markup form: '<', '&', '>' (and with XmlEscQuotes ''' and
// '"') become references. Bytes of 0x80 and above are ordinary characters.
std::string EscapeText(const char* text, int flags);

// The same, appended to `out`: the builder writes references straight into
// the markup it is putting together.
void AppendEscaped(std::string& out, const char* text, int flags);

// How many bytes from the start of `text` escaping leaves as they are: all
// of it, up to its NUL, when nothing in it needs a reference.
size_t UnescapedLength(const char* text, int flags);

// Markup form back to plain text, over the first `length` bytes of `text`
// (-1: up to its NUL). Malformed references are copied as they stand.
// Numeric references of 128 and above become UTF-8 bytes.
std::string UnescapeText(const char* text, int length);

// The same into `out`, replacing what it held and keeping its storage: a
// reader that fills the same string on every reply allocates only when a
// value outgrows it. `text` does not lie inside `out`.
void AssignUnescaped(std::string& out, const char* text, size_t length);

// `text` as CDATA; every "]]>" in it is split across two sections.
std::string WrapCData(const char* text);
