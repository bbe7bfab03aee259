#pragma once

#include <cstddef>

#include "naming/bounded_text.h"

namespace TOrba {

// An identifier field of a naming string: at least one byte, none of them the
// separator ':' or NUL. Any other byte is allowed, GB2312 characters included.
bool IsIDText(const char* text, size_t length);

using TIDText = TBoundedText<32, IsIDText>;

// A device identifier of 1..31 bytes.
class TDevID {
public:
  TDevID() = default;
  TDevID(const TDevID&) = default;
  TDevID& operator=(const TDevID&) = default;
  virtual ~TDevID();

  // A NUL-terminated text; a null pointer fails.
  bool Assign(const char* text);
  bool Assign(const char* text, size_t length) { return Id.Assign(text, length); }
  void Clear() { Id.Clear(); }
  const char* Text() const { return Id.Text(); }

private:
  TIDText Id;
};

// A platform identifier of 1..31 bytes.
class TPlatID {
public:
  TPlatID() = default;
  TPlatID(const TPlatID&) = default;
  TPlatID& operator=(const TPlatID&) = default;
  virtual ~TPlatID();

  bool Assign(const char* text, size_t length) { return Id.Assign(text, length); }
  void Clear() { Id.Clear(); }
  const char* Text() const { return Id.Text(); }

private:
  TIDText Id;
};

}  // namespace TOrba
