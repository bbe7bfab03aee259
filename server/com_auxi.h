#pragma once

#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <string>

// Conversions between automation strings and the 8-bit ANSI text of the
// message, made at the interface boundary only.
namespace TComAuxi {

// The ANSI text (CP_ACP) of an automation string, owned for the length of one
// call. The text ends at the string's first NUL; a null BSTR gives "".
// Construction throws std::bad_alloc when memory runs out.
class BSTR2StrA {
public:
  explicit BSTR2StrA(BSTR text);
  virtual ~BSTR2StrA() = default;
  BSTR2StrA(const BSTR2StrA&) = delete;
  BSTR2StrA& operator=(const BSTR2StrA&) = delete;

  operator const char*() const { return Text.get(); }

private:
  std::unique_ptr<char[]> Text;
};

// A new automation string converted from the ANSI text up to its first NUL;
// null when memory runs out. An empty text gives an empty, non-null BSTR.
BSTR StrA2BSTR(const std::string& text);

// Owns an automation string.
class TBstr {
public:
  explicit TBstr(BSTR text = nullptr) : Text(text) {}
  ~TBstr() { SysFreeString(Text); }
  TBstr(TBstr&& other) noexcept : Text(other.Text) { other.Text = nullptr; }
  TBstr& operator=(TBstr&& other) noexcept {
    std::swap(Text, other.Text);
    return *this;
  }
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;

  BSTR Get() const { return Text; }
  // For an out-parameter that hands over a string; frees the one held.
  BSTR* Put() {
    SysFreeString(Text);
    Text = nullptr;
    return &Text;
  }

private:
  BSTR Text;
};

}  // namespace TComAuxi
