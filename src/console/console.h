// The text screen: colour, cursor, writes with the PC console's rules, the
// speaker tone and the delay. Every write looks at the break flag afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/short_string.h"

/// Console start: an 80 x 25 screen in the attribute found at start, shown in
/// the host's window whatever its size; break watching on. Nothing is drawn.
void openConsole();

/// Console close: pending output is shown, the terminal's modes go back;
/// the screen and the cursor stay as they are.
void closeConsole();

/// Sends what changed since the last time to the terminal: a frame, now.
void presentConsole();

/// Sends a frame when one is due (about every 20 ms while the screen keeps
/// changing); costs a count when none is. For the progress rows, redrawn once
/// per record.
void offerConsoleFrame();

/// Looks at the break flag as after a write: on a break, "^C" and a line end
/// at the cursor, then the run ends with 255.
void watchBreak();

void clearScreen();
void setColour(int colour);
void moveTo(int column, int row);
void writeText(const std::uint8_t* bytes, std::size_t count);
void writeText(const char* text);
template <std::size_t N>
void writeText(const ShortString<N>& text) {
  writeText(text.data(), text.size());
}
void writeNumber(std::int64_t value);
void endLine();
void toneOn(unsigned hertz);
void toneOff();
void delayMs(unsigned milliseconds);
