// The program's name drawn in outlined box letters: six rows shared by the
// ASCII bulletin (as they stand) and the ANSI bulletin (coloured).
#pragma once

#include <cstddef>
#include <cstdint>

namespace bulletin {

inline constexpr std::size_t kLogoRows = 6;
inline constexpr std::size_t kLogoWidth = 75;

/// The version text that follows the last row at once: the original DOS
/// program's version, kept as it was drawn (the port's own is in version.h).
inline constexpr char kLogoVersion[] = "v1.1";

namespace logo_detail {

// The drawing in a readable ASCII stand-in: , . ` ' are the corners
// top-left, top-right, bottom-left and bottom-right, - and | the lines.
inline constexpr char kSketch[kLogoRows][kLogoWidth + 1] = {
    "   | ,-------. ,-------. ,-.      ,-.      ,-.   ,-. ,-.   ,-. ,--------. |",
    "   | `--. ,--' | ,---. | | |      | |      | `---' | | |   | | | ,----. | |",
    "   |    | |    | `---' | | |      | |      `--. ,--' | |   | | | `----' | |",
    "   |    | |    | ,---. | | `----. | `----.    | |    | `---' | | ,------' |",
    "   |    `-'    `-'   `-' `------' `------'    `-'    `-------' `-'        |",
    "   `----------------------------------------------------------------------'",
};

constexpr std::uint8_t boxByte(char sketch) {
  switch (sketch) {
    case ',':
      return 0xDA;  // top-left corner
    case '.':
      return 0xBF;  // top-right corner
    case '`':
      return 0xC0;  // bottom-left corner
    case '\'':
      return 0xD9;  // bottom-right corner
    case '-':
      return 0xC4;  // horizontal line
    case '|':
      return 0xB3;  // vertical line
    default:
      return ' ';
  }
}

}  // namespace logo_detail

/// The six rows in code page 437 bytes: three leading spaces, no trailing one.
struct LogoDrawing {
  std::uint8_t cells[kLogoRows][kLogoWidth];
};

/// The drawing, converted from the sketch when the program is built.
inline constexpr LogoDrawing kLogo = [] {
  LogoDrawing drawing{};
  for (std::size_t row = 0; row < kLogoRows; ++row) {
    for (std::size_t column = 0; column < kLogoWidth; ++column) {
      drawing.cells[row][column] = logo_detail::boxByte(logo_detail::kSketch[row][column]);
    }
  }
  return drawing;
}();

/// The ANSI colour of each logo character: 'b' blue, 'B' bright blue (bold
/// blue), 'W' bright white (bold white), ' ' a space, which takes none. The
/// lines are blue, top-right and bottom-left corners bright white and the
/// line running into them bright blue, top-left corners bright blue: the
/// letters look lit from above left. The bottom rule turns blue at column 70,
/// where the ANSI file breaks the last row.
inline constexpr char kLogoColours[kLogoRows][kLogoWidth + 1] = {
    "   B BbbbbbbBW BbbbbbbBW BBW      BBW      BBW   BBW BBW   BBW BbbbbbbbBW b",
    "   B WBBW Bbbb b BbbBW b b b      b b      b WBbbb b b b   b b b BbbbBW b b",
    "   B    b b    b WBbbb b b b      b b      WBBW Bbbb b b   b b b WBbbbb b b",
    "   B    b b    b BbbBW b b WBbbBW b WBbbBW    b b    b WBbbb b b Bbbbbbbb b",
    "   B    WBb    WBb   WBb WBbbbbbb WBbbbbbb    WBb    WBbbbbbbb WBb        b",
    "   WBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBbbbbbb",
};

/// Column (from 1) after which the ANSI file breaks the last row.
inline constexpr std::size_t kLogoBreakColumn = 69;

namespace logo_detail {

constexpr bool wellFormed() {
  for (std::size_t row = 0; row < kLogoRows; ++row) {
    for (std::size_t column = 0; column < kLogoWidth; ++column) {
      char sketch = kSketch[row][column];
      char colour = kLogoColours[row][column];
      if (sketch == '\0' || colour == '\0') return false;                // a row too short
      if ((sketch == ' ') != (colour == ' ')) return false;              // colour only on lines
      if ((column < 3) != (sketch == ' ') && column <= 3) return false;  // 3 spaces, then a line
    }
    if (kSketch[row][kLogoWidth - 1] == ' ') return false;  // no trailing space
  }
  return true;
}
static_assert(wellFormed(), "every logo row is 75 characters, coloured where it is drawn");

}  // namespace logo_detail

}  // namespace bulletin
