// The bulletin on the board's web page: when TALLYUP_WEB_FOLDER names a host
// folder, tallyup.html (the ANSI bulletin's screen as text) and tallyup.png
// (its picture) are written there after the three bulletins. They never end
// the run or change what it shows: a failure is a warning.
#pragma once

#include "core/board_stats.h"

namespace bulletin {

/// Writes the web files, if the setting is there, from the ANSI bulletin this
/// run wrote; each into a temporary beside it, renamed into place whole.
void writeWebFiles(const core::BoardStats& stats);

}  // namespace bulletin
