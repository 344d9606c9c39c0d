// The five things the program shows: banner, progress rows, phase messages and
// the missing-area-list message. Each sends its changes to the terminal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

/// Clears the screen and draws rows 1 to 12; the cursor ends at row 13.
void showBanner();

/// The progress rows of a run of records, `first` to `last` (none when
/// `last` is below `first`), each drawn in turn: row 13 with the area's path
/// for records of its file list, record 0 its first; the path is compared
/// with the row standing only there, the rows after it repeat it.
void showAreaProgress(const std::uint8_t* dataPath, std::size_t length, std::int64_t first,
                      std::int64_t last);

/// The progress rows of a run of user records, `first` to `last`, as
/// showAreaProgress: row 15 with each record's index in turn.
void showUserProgress(std::int64_t first, std::int64_t last);

/// A blank line, then the text in yellow and a line end.
void showPhase(const char* message);

/// The tone, then the two lines saying the area list was not found.
void showMissingAreaList();

}  // namespace console
