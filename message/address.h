#pragma once

#include <cstdint>

// Memory crosses the automation interface as a 64-bit integer holding the
// zero-extended address; a 32-bit process uses only the low half.
inline int64_t AddressToInt64(const void* p) {
  return static_cast<int64_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
}

inline const uint8_t* Int64ToAddress(int64_t address) {
  return reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(static_cast<uint64_t>(address)));
}
