// The screen model: the truth of what the console shows, cell by cell. The
// terminal is only a mirror of it; tests look at it directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace console {

/// The largest screen the model holds (the console opens 80 x 25; a model of
/// another size is for tests).
inline constexpr int kMaxColumns = 512;
inline constexpr int kMaxRows = 256;

/// The console's screen, whatever the size of the window that shows it.
inline constexpr int kDefaultColumns = 80;
inline constexpr int kDefaultRows = 25;

/// The attribute at start where the host cannot read it from the screen (a
/// terminal's cells cannot be read back): light grey on black.
inline constexpr std::uint8_t kStartAttribute = 0x07;

/// One character cell, as the host's screen takes it.
using ScreenCell = platform::ScreenCell;

/// The whole screen with the cursor and what the renderer still has to send.
struct ScreenModel {
  int columns;
  int rows;
  int cursorColumn;  ///< 1 to columns
  int cursorRow;     ///< 1 to rows
  std::uint8_t attribute;
  ScreenCell cells[kMaxRows][kMaxColumns];  ///< [row - 1][column - 1]

  /// Changed since the renderer last sent: per row, the columns [from, to)
  /// counted from 0 (empty when from >= to).
  int changedFrom[kMaxRows];
  int changedTo[kMaxRows];
  bool clearPending;  ///< a clear the terminal has not been sent yet
  std::uint8_t clearAttribute;
  int bellsPending;

  /// Running counts: console operations that can change the screen, the
  /// cursor or the colour; scrolls; bells. Equal counts mean nothing happened.
  std::uint64_t edits;
  std::uint64_t scrolls;
  std::uint64_t bells;
};

/// The model as the console last left it, every write in it.
const ScreenModel& screenModel();

/// The cell at a column and row counted from 1.
inline ScreenCell screenCell(int column, int row) {
  return screenModel().cells[row - 1][column - 1];
}

/// The model as it stands, a number held back by writeNumberLater not yet
/// written: its size, cursor, colour and running counts are exact, its cells
/// may lag. For the display's memos, which look once per record.
const ScreenModel& screenModelCounts();

/// Whether the model is mirrored on the host's screen, cell by cell or, where
/// the screen cannot place its cursor, as plain lines.
enum class Mirror { kNone, kHostScreen, kHostLines };

/// Starts the console on a screen of the given size and start attribute,
/// rendering to the host's screen (a window of the given size; 0 for the
/// screen's own) or nowhere, and hands its close to the exit path.
/// openConsole calls it with 80 x 25 and the window's size; tests call it
/// directly.
void openConsoleOn(int columns, int rows, std::uint8_t attribute, Mirror mirror,
                   int windowColumns = 0, int windowRows = 0);

}  // namespace console
