// The bulletin on a web page: one self-contained HTML5 document in UTF-8, its
// title the board's statistics and the time of the run, its body the ANSI
// bulletin's screen as rows of text in the bulletin's colours. No script, and
// nothing the page would fetch from elsewhere.
#pragma once

#include "bulletin/ansi_screen.h"
#include "bulletin/web_file.h"
#include "core/board_stats.h"
#include "platform/platform.h"

namespace bulletin {

/// Writes the whole page. Every glyph is written as its Unicode character,
/// and `<`, `>`, `&` and both quotes as character references, so a name
/// shows as itself.
void appendWebPage(WebFile& web, const AnsiScreen& screen, const core::BoardStats& stats,
                   const platform::WallClock& clock);

}  // namespace bulletin
