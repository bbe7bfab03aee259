#pragma once

#include <cstdint>

// A monitor's reply message: a 20-byte little-endian header, then the body.
constexpr uint32_t kReplyHeaderSize = 20;
constexpr uint32_t kReplyBodyLengthOffset = 4;      // 32-bit signed
constexpr uint32_t kReplyStatusOffset = 16;         // 32-bit unsigned, 0 = no error
constexpr int32_t kReplyMaxBodyLength = 0x1000000;  // 16 MiB, the largest body taken

// The 32-bit header field at an offset, read byte by byte so any alignment will do.
inline uint32_t ReadReplyField(const uint8_t* reply, uint32_t offset) {
  const uint8_t* p = reply + offset;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
