#include "naming/ip_text.h"

namespace TOrba {

namespace {

constexpr size_t MinAddressLength = 7;   // "0.0.0.0"
constexpr size_t MaxAddressLength = 15;  // "255.255.255.255"
constexpr size_t MaxOctetTextLength = 65535;

// Each octet must be non-empty; "0" is an octet, "00" and "01" are not.
bool IsAddressOctet(const char* text, size_t length) {
  if (length > 1 && text[0] == '0')
    return false;
  return ParseOctet(text, length, nullptr);
}

}  // namespace

bool ParseOctet(const char* text, size_t length, uint8_t* value) {
  if (length == 0 || length > MaxOctetTextLength)
    return false;
  size_t i = 0;
  if (text[0] == '-')
    return false;
  if (text[0] == '+') {
    if (length < 2)
      return false;
    i = 1;
  }
  while (i < length && text[i] == '0')
    ++i;
  unsigned number = 0;
  for (; i < length; ++i) {
    // Read as an unsigned byte so that no byte of 0x80 or above passes.
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < '0' || byte > '9')
      return false;
    number = number * 10 + (byte - '0');
    if (number > 255)
      return false;
  }
  if (value != nullptr)
    *value = static_cast<uint8_t>(number);
  return true;
}

bool IsIPv4Text(const char* text, size_t length) {
  if (length < MinAddressLength || length > MaxAddressLength)
    return false;
  // The first three dots end octets 1 to 3; octet 4 runs to the end, so a
  // fourth dot lands inside it and fails there. A NUL byte is no digit, so an
  // address that holds one fails as well.
  size_t start = 0;
  for (int dots = 0; dots < 3; ++dots) {
    size_t end = start;
    while (end < length && text[end] != '.')
      ++end;
    if (end == length || !IsAddressOctet(text + start, end - start))
      return false;
    start = end + 1;
  }
  return IsAddressOctet(text + start, length - start);
}

TIP::~TIP() = default;

}  // namespace TOrba
