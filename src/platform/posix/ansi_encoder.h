// The ANSI encoder: the screen as a terminal takes it, cells turned into
// UTF-8 glyphs and the few ANSI control sequences (cursor position, colour,
// clear, bell), collected into one write per render.
#pragma once

#include <cstddef>

namespace platform {

/// Where the terminal's bytes go: the controlling terminal, or a test's
/// collector.
using TerminalBytes = void (*)(const char* bytes, std::size_t count);

/// Starts sending to `sink` for a terminal `columns` wide, knowing nothing of
/// its cursor or colour; a null sink sends nothing.
void startAnsiEncoder(TerminalBytes sink, int columns);

/// Resets the terminal's colour state and sends what is still buffered; the
/// screen and the cursor stay. Nothing is sent afterwards.
void finishAnsiEncoder();

/// Forgets the terminal's cursor and colour, which someone else has changed:
/// the next sends set them again.
void forgetAnsiEncoderState();

/// Longest releaseSequence.
inline constexpr std::size_t kReleaseRoom = 32;

/// The bytes that reset the terminal's colour state and, with `withCursor`,
/// put its cursor where the last completed render left it, into `out`
/// (kReleaseRoom bytes); returns how many. Safe in a signal handler.
std::size_t releaseSequence(char* out, bool withCursor);

}  // namespace platform
