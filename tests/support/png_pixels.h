// A PNG file's pixels, decoded with libpng, for comparing pictures pixel for
// pixel and looking at the colour of a spot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

/// Pixels as RGB, row by row from the top; width 0 when the file could not
/// be read as a PNG.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  /// The colour at a pixel as 0xRRGGBB.
  std::uint32_t at(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
};

/// Decodes a PNG file, whatever its colour type, into RGB.
Pixels readPng(const std::string& path);

}  // namespace testing_support
