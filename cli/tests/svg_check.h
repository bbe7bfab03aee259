#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "cli/tests/png_image.h"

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
