#pragma once

#include <cstddef>

// A name for the builder, measured once (xml_builder.cpp): its length, and
// whether it is plain, holding no byte that ends a name, an attribute name
// or a tag name for any reader and no quote, so that the builder knows how
// every reader reads it back without reading it. The composer measures its
// names once and writes them into every request.
struct TXmlName {
  explicit TXmlName(const char* text);
  const char* Text;  // ends with a NUL
  size_t Length;
  bool Plain;  // not empty, and plain to its end
};
