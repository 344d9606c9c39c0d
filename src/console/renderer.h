// The screen renderer: hands the host's screen the cells of the screen model
// that changed since it last did, and nothing else. The host's window may be
// smaller than the model: each row is cut at its width, and a short window
// shows the rows that hold the cursor and as many above them as fit. A host
// screen that cannot place its cursor is handed the model's rows as plain
// lines instead, each once, when it is left standing.
#pragma once

#include <cstdint>

#include "console/screen_model.h"

namespace console {

/// Starts knowing nothing of what the host's screen shows, on a window of that
/// size; without a screen nothing is handed on at all.
void startRenderer(Mirror mirror, int windowColumns, int windowRows);

/// How long the host's screen may stay behind the model while it keeps
/// changing, in milliseconds.
inline constexpr std::uint64_t kFrameMilliseconds = 20;

/// Offers between two looks at the clock: a look costs little, an offer
/// nothing but a count.
inline constexpr unsigned kOffersPerClockLook = 32;

/// Hands on the pending clear, the runs of changed cells, the bells and the
/// cursor, then flushes the screen, and marks the model as sent: a frame. A
/// screen the host lost since (a stop and a continue), a window that changed
/// its size and a short window that follows the cursor to other rows are
/// drawn whole. On a screen of plain lines: the rows above the cursor not yet
/// handed on, and the bells.
void renderChanges(ScreenModel& model);

/// Whether a frame is due, counting `offers` offers: once kOffersPerClockLook
/// were counted since the clock was last looked at, when kFrameMilliseconds
/// have passed since the last frame. Never without a screen, nor on a screen
/// of plain lines: progress rows are not redrawn there. The console asks it
/// after its operations and renders when it says so; the waits, the end and
/// the other moments that need the screen up to date call renderChanges.
bool frameDue(std::uint64_t offers = 1);

/// Closes the host's screen (colour state reset, the cells and the cursor
/// left as they are); a screen of plain lines gets the cursor's row first
/// when it holds text. The renderer hands on nothing afterwards.
void finishRenderer(const ScreenModel& model);

}  // namespace console
