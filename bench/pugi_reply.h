#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "message/screen_state.h"

// Reply intake as a client would write it with pugixml: the same header
// checks, then the values and window records that the message exposes, read
// out of a parsed document.
class TPugiReply {
public:
  explicit TPugiReply(unsigned parseOptions) : Options(parseOptions) {}

  void Take(const uint8_t* reply);

  int64_t Error = 0;
  int32_t RetScreenCount = 0;
  int32_t RetFullScreenNo = -2;
  std::vector<TScreenState> Screens;
  std::string RetCPUUtilization;
  std::string RetMemUtilization;
  std::string RetTotalMem;

private:
  unsigned Options;
};
