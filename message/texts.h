#pragma once

// Fixed texts of the message, GB2312.
inline constexpr char kTextUnknown[] = "\xCE\xB4\xD6\xAA";  // 未知
