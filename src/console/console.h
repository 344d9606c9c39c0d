// The text screen the run is shown on, as the rest of the program uses it:
// colour, cursor, writes with the PC console's rules, the speaker tone and the
// delay. What is written lands in the screen model (screen_model.h) and
// reaches the terminal through the renderer in frames. Every write looks at
// the break flag afterwards: a break ends the run there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/short_string.h"

namespace console {

// ---------------------------------------------------------------- start and end

/// Console start: an 80 x 25 screen in the attribute found at start, shown in
/// the host's window whatever its size; break watching on. Nothing is drawn.
/// The console's close is handed to the exit path (core::closeOnExit), so
/// every end of the run closes it.
void openConsole();

/// Console close: pending output is shown, the terminal's modes go back;
/// the screen and the cursor stay as they are.
void closeConsole();

// ---------------------------------------------------------------- frames and the break key

/// Sends what changed since the last time to the terminal: a frame, now.
void presentConsole();

/// Sends a frame when one is due (about every 20 ms while the screen keeps
/// changing); costs a count when none is. For the progress rows, redrawn once
/// per record; a run of records redrawn at once counts as that many offers.
void offerConsoleFrame(std::uint64_t offers = 1);

/// Looks at the break flag as after a write: on a break, "^C" and a line end
/// at the cursor, then the run ends with 255.
void watchBreak();

// ---------------------------------------------------------------- drawing

/// Blanks the whole screen in the current attribute and puts the cursor at
/// column 1, row 1.
void clearScreen();

/// Sets the foreground of what is written next to the colour's low four bits;
/// a colour above 15 also blinks. The background stays.
void setColour(int colour);

/// Puts the cursor at a column and row counted from 1; a place outside the
/// screen is ignored.
void moveTo(int column, int row);

// ---------------------------------------------------------------- writes to the screen

/// Writes bytes at the cursor with the PC console's rules: 7 rings the bell,
/// 8 steps back, 10 goes a row down, 13 to column 1; every other byte is its
/// code page 437 glyph. A write past the last column goes on at the next row,
/// and past the last row scrolls the screen up. Then looks at the break flag.
void writeText(const std::uint8_t* bytes, std::size_t count);
/// Writes a zero-terminated text, as above.
void writeText(const char* words);
/// Writes a short string's counted bytes, as above.
template <std::size_t N>
void writeText(const text::ShortString<N>& value) {
  writeText(value.data(), value.size());
}

/// Writes a number in decimal at its least width, "-" before a negative.
void writeNumber(std::int64_t value);

/// Writes a number as writeNumber would from a column and row, in the
/// current attribute, but later and leaving the cursor where it is: the model
/// takes it before anything can see it or write over it (the next write, a
/// frame, a break's "^C", the close, a look at the model), so a number
/// rewritten once per record costs a store. A number that is not the one held
/// grown (another place or colour, a smaller value) settles the one held
/// first. The place must leave room for 20 characters before the row's last
/// column. Then looks at the break flag.
void writeNumberLater(int column, int row, std::int64_t value);

/// Moves the cursor to column 1 of the next row (scrolling at the last
/// one), then looks at the break flag.
void endLine();

// ---------------------------------------------------------------- tone and delay

/// Starts a tone of that frequency on the speaker (18 Hz or less: none);
/// without a speaker the terminal's bell rings instead, at once.
void startTone(unsigned hertz);

/// Ends the tone.
void stopTone();

/// Brings the terminal up to date, then waits that many milliseconds.
void sleepMilliseconds(unsigned milliseconds);

}  // namespace console
