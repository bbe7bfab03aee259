#include "naming/dev_id.h"

namespace TOrba {

bool IsIDText(const char* text, size_t length) {
  if (length == 0)
    return false;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == ':' || text[i] == '\0')
      return false;
  }
  return true;
}

TDevID::~TDevID() = default;

bool TDevID::Assign(const char* text) {
  // Look no further than one byte past the longest identifier: that is
  // enough to tell a text that is too long.
  size_t length = 0;
  if (text != nullptr) {
    while (length <= TIDText::MaxLength && text[length] != '\0')
      ++length;
  }
  return Id.Assign(text, length);
}

TPlatID::~TPlatID() = default;

}  // namespace TOrba
