// The five things the program shows: banner, progress rows, phase messages and
// the missing-area-list message. Each sends its changes to the terminal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

/// Clears the screen and draws rows 1 to 12; the cursor ends at row 13.
void showBanner();

/// Redraws row 13 with the area's path.
void showAreaProgress(const std::uint8_t* dataPath, std::size_t length);

/// Redraws row 13 with the same path as the last showAreaProgress or
/// repeatAreaProgress, for the records after an area's first: the path is
/// not compared again.
void repeatAreaProgress(const std::uint8_t* dataPath, std::size_t length);

/// Redraws row 15 with the user record's index.
void showUserProgress(std::int64_t index);

/// A blank line, then the text in yellow and a line end.
void showPhase(const char* text);

/// The tone, then the two lines saying the area list was not found.
void showMissingAreaList();

}  // namespace console
