// The terminal encoder: the screen as a terminal takes it, cells turned into
// glyphs of the locale's code set and into the few control sequences the
// terminal's terminfo entry gives (cursor placement, colour, clear, bell),
// collected into one write per render. A terminal that cannot place its
// cursor gets plain lines and never an escape byte.
#pragma once

#include <cstddef>

#include "platform/platform.h"
#include "platform/posix/terminal_abilities.h"
#include "text/code_set.h"

namespace platform {

/// Where the terminal's bytes go: the controlling terminal, or a test's
/// collector.
using TerminalBytes = void (*)(const char* bytes, std::size_t count);

/// Starts sending to `sink` for a terminal of these abilities, `columns`
/// wide, its text in `codeSet`, knowing nothing of its cursor or colour; a
/// null sink sends nothing.
void startTerminalEncoder(TerminalBytes sink, const TerminalAbilities& abilities,
                          text::CodeSet codeSet, int columns);

/// The screen calls of platform.h as the terminal takes them, collected for
/// one write per render; terminal.cpp hands each call on. Cell and cursor
/// calls send nothing to a terminal that cannot place its cursor.
void encodeCells(int column, int row, const ScreenCell* cells, int count);  ///< showCells
void encodeLine(const ScreenCell* cells, int count);                        ///< showLine
void encodeClear(std::uint8_t attribute);                                   ///< clearScreenTo
void encodeCursor(int column, int row);                                     ///< placeCursor
void encodeBell();                                                          ///< ringBell
/// flushScreen: sends what is collected, in one write, and notes where the
/// cursor rests for releaseSequence.
void sendTerminalEncoder();

/// The terminal's width changed.
void resizeTerminalEncoder(int columns);

/// Resets the terminal's colour state and sends what is still buffered; the
/// screen and the cursor stay. Nothing is sent afterwards.
void finishTerminalEncoder();

/// Forgets the terminal's cursor and colour, which someone else has changed:
/// the next sends set them again.
void forgetTerminalEncoderState();

/// Longest releaseSequence.
inline constexpr std::size_t kReleaseRoom = kCapabilityRoom + kCursorRoom;

/// The bytes that reset the terminal's colour state and, with `withCursor`,
/// put its cursor where the last completed render left it, into `out`
/// (kReleaseRoom bytes); returns how many. Safe in a signal handler.
std::size_t releaseSequence(char* out, bool withCursor);

}  // namespace platform
