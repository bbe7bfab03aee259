#include "naming/dev_naming.h"

#include <cstring>

namespace TOrba {

namespace {

constexpr char Separator = ':';
// One more than the most a valid string has, to tell four fields from five.
constexpr size_t MaxSeparators = 4;

}  // namespace

TDevNaming::~TDevNaming() = default;

void TDevNaming::Clear() {
  DevID.Clear();
  SecondDevID.Clear();
  IP.Clear();
  PlatID.Clear();
  NamingText[0] = '\0';
}

bool TDevNaming::Parse(const char* text, size_t length) {
  Clear();
  if (length == 0 || length > MaxNamingLength)
    return false;

  size_t separators[MaxSeparators];
  size_t count = 0;
  for (size_t i = 0; i < length && count < MaxSeparators; ++i) {
    if (text[i] == Separator)
      separators[count++] = i;
  }
  if (!AssignFields(text, length, separators, count)) {
    Clear();
    return false;
  }
  // Copied as counted bytes, so the stored text ends where the accepted one
  // does even if the caller's NUL were missing.
  std::memcpy(NamingText, text, length);
  NamingText[length] = '\0';
  return true;
}

// Assigns the fields between the separators left to right and stops at the
// first that fails.
bool TDevNaming::AssignFields(const char* text, size_t length, const size_t* separators,
                              size_t count) {
  const auto field = [&](size_t index, auto& holder) {
    const size_t begin = index == 0 ? 0 : separators[index - 1] + 1;
    const size_t end = index == count ? length : separators[index];
    return holder.Assign(text + begin, end - begin);
  };
  switch (count) {
    case 0:
      return field(0, DevID);
    case 2:
      return field(0, DevID) && field(1, IP) && field(2, PlatID);
    case 3:
      return field(0, DevID) && field(1, SecondDevID) && field(2, IP) && field(3, PlatID);
    default:
      return false;
  }
}

}  // namespace TOrba
