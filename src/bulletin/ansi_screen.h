// The screen the ANSI bulletin draws on a cleared 80-column terminal, as
// cells: its colours, cursor moves and erasing applied as a VT100-style
// terminal applies them, so the rows are the ones a caller sees.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace bulletin {

/// The terminal's width, and the rows kept (the bulletin draws 21).
inline constexpr int kAnsiScreenColumns = 80;
inline constexpr int kAnsiScreenRows = 50;

/// The cells drawn; each byte from the bulletin that is no control sequence,
/// carriage return or line feed is a glyph, control bytes included.
struct AnsiScreen {
  platform::ScreenCell cells[kAnsiScreenRows][kAnsiScreenColumns];
  /// Per row, the cells from column 0 up to the last glyph written there and
  /// not erased since: the row's text, blanks the cursor moved over included.
  std::uint8_t length[kAnsiScreenRows];
  int rows;  ///< the rows up to the last one holding a glyph
};

/// Draws `count` bytes of ANSI text on a cleared screen in light grey on
/// black; writing stops at an end-of-file byte (26), as DOS's type does.
void drawAnsiScreen(const std::uint8_t* bytes, std::size_t count, AnsiScreen& screen);

}  // namespace bulletin
