#pragma once

#include <ostream>

#include "cli/decoded_reply.h"
#include "cli/wall_layout.h"

// The picture's size in pixels, and where the wall sits in it: 1200 × 672
// divides by every grid size, so the windows' edges fall on whole pixels.
inline constexpr int kWallPictureWidth = 1280;
inline constexpr int kWallPictureHeight = 860;
inline constexpr TWallRect kWallArea{40, 84, 1200, 672};

// A standalone SVG picture of the wall that the reply describes: its windows
// in their status colours with their texts, the full-screen window over the
// others, the error and the system figures, and a legend. A reply whose
// windows cannot be drawn gives an empty wall that says why. The texts of the
// reply must be UTF-8 (ReplyToUtf8).
void WriteWallSvg(std::ostream& out, const TDecodedReply& reply);
