#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/decoded_reply.h"

// What a reply message is to say, with its texts in code page 936. make-reply
// reads it from JSON, the simulated monitor keeps its state in it, and decode
// derives one from what a client read.
struct TJobEntry {
  int32_t Window = 0;
  std::string CameraNaming;             // "Naming"
  std::optional<std::string> CameraID;  // "CameraID", written only when given
  int32_t Status = 0;
  std::string VideoState;
};

struct TReplyDescription {
  uint32_t StatusWord = 0;
  int32_t ScreenCount = 0;
  int32_t FullScreenNo = -1;
  std::vector<TJobEntry> Jobs;  // in the order they are written
  std::string CPUUtilization;   // "N%" or "N"; empty or "未知" leaves "CPUUsage" out
  std::string MemUtilization;   // empty or "未知" leaves "MemUsage" out
  std::string TotalMem;         // empty or "未知" leaves "TotalMem" out
  std::optional<std::string> Body;  // written as it is, in place of everything above but StatusWord
};

// The description whose reply a client reads as `reply` (texts in code page
// 936): a "Job" per reported window, the figures as read.
TReplyDescription DescribeDecoded(const TDecodedReply& reply);
