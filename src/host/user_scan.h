// The walk over the user file for the top uploader, downloader and caller.
#pragma once

#include "core/board_stats.h"

/// Fills topUploader, topDownloader and topCaller; a user file that does not
/// open leaves them empty.
void scanUsers(BoardStats& stats);
