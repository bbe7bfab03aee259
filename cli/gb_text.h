#pragma once

#include <optional>
#include <string>

// Conversions between UTF-8 and the 8-bit texts of the message, which are in
// code page 936 (GB2312 and its extensions), as on the target systems.

// Bytes that code page 936 does not define become U+FFFD, one per byte.
std::string GbToUtf8(const std::string& gb);

// Characters that code page 936 cannot represent, and bytes that are no valid
// UTF-8, become '?', as the automation boundary does with its default character.
std::string Utf8ToGb(const std::string& utf8);

// The same conversion without a stand-in: nothing when a character cannot be
// converted, and then `*refused` is the first such (its UTF-8 bytes).
std::optional<std::string> Utf8ToGbExact(const std::string& utf8, std::string* refused);
