#pragma once

#include <cstddef>
#include <cstring>

namespace TOrba {

// A text of at most Size - 1 bytes kept NUL-terminated in an inline array.
// Assign stores the bytes only when Valid accepts them and empties the holder
// otherwise, so a failed assignment never leaves an older text behind.
template <size_t Size, bool (*Valid)(const char* text, size_t length)>
class TBoundedText {
public:
  static constexpr size_t MaxLength = Size - 1;

  bool Assign(const char* text, size_t length) {
    if (length > MaxLength || !Valid(text, length)) {
      Clear();
      return false;
    }
    std::memcpy(Chars, text, length);
    Chars[length] = '\0';
    return true;
  }
  void Clear() { Chars[0] = '\0'; }
  const char* Text() const { return Chars; }

private:
  char Chars[Size] = {};
};

}  // namespace TOrba
