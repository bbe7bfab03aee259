#pragma once

#include <cstdint>
#include <string>

// The parts of a value of Error and what they mean to a client.
struct TErrorText {
  uint32_t Code;    // high 32 bits
  uint32_t Detail;  // low 32 bits
  std::string Meaning;
  bool Refused;  // the message refused the reply: its values are not from this reply
};

TErrorText DescribeError(int64_t error);

// The whole value as 0x followed by 16 hexadecimal digits.
std::string ErrorHex(int64_t error);
