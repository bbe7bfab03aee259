#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A PNG file read whole into 8-bit RGB pixels, for looking at rendered pictures.
class TPngImage {
public:
  // An image of size 0 × 0, with Problem set, when the file cannot be read.
  explicit TPngImage(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
      image.format = PNG_FORMAT_RGB;
      pixels_.resize(PNG_IMAGE_SIZE(image));
      if (png_image_finish_read(&image, nullptr, pixels_.data(), 0, nullptr)) {
        width_ = static_cast<int>(image.width);
        height_ = static_cast<int>(image.height);
        return;
      }
    }
    problem_ = image.message;
    png_image_free(&image);
    pixels_.clear();
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Problem() const { return problem_; }

  // The pixel at (x, y) as 0xRRGGBB.
  uint32_t At(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }

private:
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  std::string problem_;
};
