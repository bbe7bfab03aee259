/*
 * Maps a decoded window to a status class and each class to its colour and legend label, from one
 * table built on first use and kept for the whole run, so returned references stay valid.
 */
#include "cli/wall_palette.h"

#include "cli/gb_text.h"
#include "message/texts.h"

// In the order of TWallStatus, which indexes it.
const std::vector<TWallStatusStyle>& WallStatusStyles() {
  static const std::vector<TWallStatusStyle> styles = {
      {TWallStatus::Live, 0x2E8B57, GbToUtf8(kTextLive) + " live (1)"},
      {TWallStatus::Playback, 0x2F6DB5, GbToUtf8(kTextPlayback) + " playback (2)"},
      {TWallStatus::Cycling, 0xB7791F, GbToUtf8(kTextCycling) + " cycling (3)"},
      {TWallStatus::Idle, 0x5F6670, GbToUtf8(kTextIdle) + " idle (other codes)"},
      {TWallStatus::Unreported, 0x30343B, GbToUtf8(kTextUnknown) + " not reported"},
  };
  return styles;
}

const TWallStatusStyle& WallStatusStyle(TWallStatus status) {
  return WallStatusStyles()[static_cast<size_t>(status)];
}

TWallStatus WallStatusOf(const TWindowRow& window) {
  // The code decides before Reported is looked at; code 7 gives Idle if an entry came, otherwise
  // Unreported.
  switch (window.Status) {
    case 1:
      return TWallStatus::Live;
    case 2:
      return TWallStatus::Playback;
    case 3:
      return TWallStatus::Cycling;
  }
  return window.Reported ? TWallStatus::Idle : TWallStatus::Unreported;
}
