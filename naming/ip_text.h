#pragma once

#include <cstddef>
#include <cstdint>

#include "naming/bounded_text.h"

namespace TOrba {

// One unsigned decimal number 0..255 from a counted text: an optional leading
// '+', then digits; leading zeros are allowed here. On success the value is
// written through value when it is not null.
bool ParseOctet(const char* text, size_t length, uint8_t* value);

// An IPv4 address in dotted-decimal form of 7..15 bytes: four octets that
// ParseOctet accepts, none of them longer than one byte and starting with '0'.
bool IsIPv4Text(const char* text, size_t length);

// An address kept as text, byte for byte as it was given ("+1.2.3.4" keeps
// its sign).
class TIP {
public:
  TIP() = default;
  TIP(const TIP&) = default;
  TIP& operator=(const TIP&) = default;
  virtual ~TIP();

  bool Assign(const char* text, size_t length) { return Address.Assign(text, length); }
  void Clear() { Address.Clear(); }
  const char* Text() const { return Address.Text(); }

private:
  TBoundedText<16, IsIPv4Text> Address;
};

}  // namespace TOrba
