/*
 * Reads a PNG through libpng's simplified interface: the header first, then the pixels in the
 * format requested in between.
 */
#include "support/png_pixels.h"

#include <png.h>

#include <cstring>

namespace testing_support {

Pixels readPng(const std::string& path) {
  Pixels pixels;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  image.format = PNG_FORMAT_RGB;
  // Sized after the format is set, since the size depends on it: 3 bytes a pixel, so 2 x 2 takes
  // 12.
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return pixels;
  }
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgb = std::move(rgb);
  return pixels;
}

}  // namespace testing_support
