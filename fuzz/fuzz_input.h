#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads a fuzzer's input as a stream of small decisions; past its end every
// read gives 0.
class TFuzzInput {
public:
  TFuzzInput(const uint8_t* data, size_t size) : Data(data), Left(size) {}

  bool Done() const { return Left == 0; }
  uint8_t Byte() {
    if (Left == 0) return 0;
    --Left;
    return *Data++;
  }
  uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
  // Up to `max` bytes, as many as the next byte says.
  std::string Bytes(size_t max) {
    size_t n = Byte() % (max + 1);
    if (n > Left) n = Left;
    std::string s(reinterpret_cast<const char*>(Data), n);
    Data += n;
    Left -= n;
    return s;
  }

private:
  const uint8_t* Data;
  size_t Left;
};
