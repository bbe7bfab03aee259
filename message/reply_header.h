#pragma once

#include <cstdint>

// A monitor's reply message: a 20-byte little-endian header, then the body.
constexpr uint32_t kReplyHeaderSize = 20;
constexpr uint32_t kReplyBodyLengthOffset = 4;      // 32-bit signed
constexpr uint32_t kReplyStatusOffset = 16;         // 32-bit unsigned, 0 = no error
constexpr int32_t kReplyMaxBodyLength = 0x1000000;  // 16 MiB, the largest body taken
