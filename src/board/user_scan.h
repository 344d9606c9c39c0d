// The walk over the user file for the top uploader, downloader and caller.
#pragma once

#include "core/board_stats.h"

namespace board {

/// Fills topUploader, topDownloader and topCaller; a user file that does not
/// open leaves them empty.
void scanUsers(core::BoardStats& stats);

}  // namespace board
