#pragma once

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/png_image.h"
#include "cli/wall_palette.h"

// The distribution's own XML checker and SVG renderer, run on written files.

inline bool XmllintAccepts(const std::string& path) {
  return std::system((std::string(XMLLINT_PROGRAM) + " --noout '" + path + "'").c_str()) == 0;
}

// The SVG file rendered at its own size; a 0 × 0 image when the renderer fails.
inline TPngImage RenderSvg(const std::string& svgPath) {
  const std::string pngPath = svgPath + ".png";
  std::remove(pngPath.c_str());
  std::system((std::string(RSVG_CONVERT_PROGRAM) + " -o '" + pngPath + "' '" + svgPath + "'").c_str());
  return TPngImage(pngPath);
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The status colour, or the wall's black, nearest to a pixel: for points where
// the full-screen window lets the dimmed ones behind it show through.
inline uint32_t NearestWallColour(uint32_t pixel) {
  std::vector<uint32_t> colours{0x000000};
  for (const TWallStatusStyle& style : WallStatusStyles()) colours.push_back(style.Fill);
  const auto distance = [pixel](uint32_t c) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int d = static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((c >> shift) & 0xFF);
      sum += d * d;
    }
    return sum;
  };
  return *std::min_element(colours.begin(), colours.end(),
                           [&](uint32_t a, uint32_t b) { return distance(a) < distance(b); });
}
