#pragma once

#include <cstddef>
#include <cstring>

// The floor for a pass over a document text: the least a markup scanner must
// do is find every '<', and the C library's memchr is as fast as that gets.
inline size_t CountTagOpeners(const char* text, size_t length) {
  size_t count = 0;
  const char* end = text + length;
  for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p))));
       ++p)
    ++count;
  return count;
}

// One memchr over every byte (for the NUL that ends the text): memory
// bandwidth alone, below any real scan.
inline const void* ReadThrough(const char* text, size_t length) {
  return std::memchr(text, '\0', length + 1);
}
