#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// The whole of a named file, or of `in` (standard input) for the name "-".
struct TInputFile {
  std::vector<uint8_t> Bytes;
  std::string Problem;    // why it could not be read, for a message after its name; empty when it was
  bool TooLarge = false;  // more than the limit follows; Bytes then holds the first `limit` bytes
};

TInputFile ReadInputFile(const std::string& path, std::istream& in, size_t limit);
