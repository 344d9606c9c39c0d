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

/// Redraws row 13 `times` times with the same path as the last
/// showAreaProgress or repeatAreaProgress, for the records after an area's
/// first that one read brought: the path is not compared again.
void repeatAreaProgress(const std::uint8_t* dataPath, std::size_t length, std::int64_t times);

/// Redraws row 15 with the user record's index.
void showUserProgress(std::int64_t index);

/// Redraws row 15 with each index from `first` to `last` in turn (none when
/// `last` is below `first`), for the user records one read brought.
void showUserProgressRun(std::int64_t first, std::int64_t last);

/// A blank line, then the text in yellow and a line end.
void showPhase(const char* text);

/// The tone, then the two lines saying the area list was not found.
void showMissingAreaList();

}  // namespace console
