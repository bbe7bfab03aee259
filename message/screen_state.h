#pragma once

#include <cstdint>
#include <string>

#include "message/texts.h"

// One screen window's reply record. A default record stands for a window the
// monitor did not report on.
struct TScreenState {
  std::string CameraNaming;
  int32_t Status = -1;
  std::string StatusDesp = kTextUnknown;
  std::string VideoStatusDesp;
};
