#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/decoded_reply.h"

// The status classes that the picture of the wall tells apart by colour.
enum class TWallStatus { Live, Playback, Cycling, Idle, Unreported };

struct TWallStatusStyle {
  TWallStatus Status;
  uint32_t Fill;      // 0xRRGGBB
  std::string Label;  // UTF-8, for the legend
};

// The class of a window as decoded: its status code, or none when the monitor
// sent no entry for it.
TWallStatus WallStatusOf(const TWindowRow& window);

// Every class in the legend's order.
const std::vector<TWallStatusStyle>& WallStatusStyles();

const TWallStatusStyle& WallStatusStyle(TWallStatus status);
