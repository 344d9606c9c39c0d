// The banner's picture: the program's name in seven block letters on a plate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

/// Rows of the banner art.
inline constexpr int kBannerArtRows = 8;

/// Art row 1 to 8 in code page 437 bytes, its leading blanks included;
/// `*length` receives its width.
const std::uint8_t* bannerArtRow(int row, std::size_t* length);

}  // namespace console
