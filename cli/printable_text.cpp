/*
 * Copies a text byte by byte, replacing control bytes by a visible escape, so that a tab becomes
 * \x09.
 */
#include "cli/printable_text.h"

#include <cstdio>

std::string Printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    // Without the cast, bytes from 0x80 up could turn negative and be escaped.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      shown += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", b);
      shown += escape;
    }
  }
  return shown;
}
