#pragma once

#include <cstdint>

// One attribute name of a start tag, by byte offsets into the document text,
// with the value that the attribute walk gives for a name it matches first
// (the name itself when it has no value).
struct TXmlAttrSpan {
  int32_t NameStart, NameEnd;    // first and last byte
  int32_t ValueStart, ValueEnd;  // ValueEnd < ValueStart: empty
};
