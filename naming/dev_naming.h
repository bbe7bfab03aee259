#pragma once

#include <cstddef>
#include <string>

#include "naming/dev_id.h"
#include "naming/ip_text.h"

namespace TOrba {

// A validated device naming string split into its fields. The string has one
// field (DevID), three (DevID:IP:PlatID) or four (DevID:SecondDevID:IP:PlatID);
// fields its form lacks stay empty. After a failed Parse every text is empty.
class TDevNaming {
public:
  // The longest four-field string: 31 + 31 + 15 + 31 bytes and three ':'.
  static constexpr size_t MaxNamingLength = 111;

  virtual ~TDevNaming();

  // text[length] must be the NUL that ends the text.
  bool Parse(const char* text, size_t length);
  bool Parse(const std::string& text) { return Parse(text.c_str(), text.size()); }

  TDevID GetDevID() const { return DevID; }
  const char* GetNaming() const { return NamingText; }
  const TDevID& GetSecondDevID() const { return SecondDevID; }
  const TIP& GetIP() const { return IP; }
  const TPlatID& GetPlatID() const { return PlatID; }

private:
  bool AssignFields(const char* text, size_t length, const size_t* separators, size_t count);
  void Clear();

  TDevID DevID;
  TDevID SecondDevID;
  TIP IP;
  TPlatID PlatID;
  char NamingText[MaxNamingLength + 1] = {};
};

}  // namespace TOrba
