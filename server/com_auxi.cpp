/*
 * Converts in both directions with two calls to the system: the first measures the result, the
 * second fills a buffer of that size.
 */
#include "server/com_auxi.h"

#include <cstring>
#include <cwchar>

namespace TComAuxi {

BSTR2StrA::BSTR2StrA(BSTR text) {
  const int wideLength = text ? static_cast<int>(std::wcslen(text)) : 0;
  // Empty text skips the call, which treats a length of 0 as an error.
  const int length =
      wideLength ? WideCharToMultiByte(CP_ACP, 0, text, wideLength, nullptr, 0, nullptr, nullptr) : 0;
  Text.reset(new char[length + 1]);
  if (length)
    WideCharToMultiByte(CP_ACP, 0, text, wideLength, Text.get(), length, nullptr, nullptr);
  Text[length] = '\0';
}

BSTR StrA2BSTR(const std::string& text) {
  const int length = static_cast<int>(std::strlen(text.c_str()));
  const int wideLength = length ? MultiByteToWideChar(CP_ACP, 0, text.c_str(), length, nullptr, 0) : 0;
  // SysAllocStringLen terminates the string itself.
  BSTR result = SysAllocStringLen(nullptr, static_cast<UINT>(wideLength));
  // The new string's characters are not initialized until this fills them.
  if (result && wideLength)
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), length, result, wideLength);
  return result;
}

}  // namespace TComAuxi
