#pragma once

// Fixed texts of the message, GB2312.
inline constexpr char kTextUnknown[] = "\xCE\xB4\xD6\xAA";  // 未知

// Descriptions of a screen's status code in a reply.
inline constexpr char kTextLive[] = "\xCA\xB5\xCA\xB1";      // 实时
inline constexpr char kTextPlayback[] = "\xC0\xFA\xCA\xB7";  // 历史
inline constexpr char kTextCycling[] = "\xC2\xD6\xD1\xAD";   // 轮循
inline constexpr char kTextIdle[] = "\xBF\xD5\xCF\xD0";      // 空闲
