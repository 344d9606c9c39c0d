// The walk over every file area and every file listed in it.
#pragma once

#include "core/board_stats.h"

namespace board {

/// Fills areaCount, totalFiles, totalSize, totalDownloads and the most popular
/// file. Ends the run with exit code 1 when the area list does not open.
void scanFileAreas(core::BoardStats& stats);

}  // namespace board
