/*
 * Plays a stream of ANSI text onto a grid of character cells with PC text attributes, as a
 * terminal without scrolling would show it. drawAnsiScreen blanks the grid and walks the bytes
 * once, passing glyphs to putGlyph and control sequences to applySequence. All of them share one
 * Cursor, whose position, waiting wrap and colours carry over from byte to byte. Its row may reach
 * kAnsiScreenRows, one below the grid, where glyphs and erasures are dropped.
 */
#include "bulletin/ansi_screen.h"

namespace bulletin {

namespace {

// Where the cursor is and the attribute text is written in. A glyph written
// in the last column leaves the cursor there, the wrap waiting for the next
// glyph, as a VT100 does.
struct Cursor {
  int row = 0;
  int column = 0;
  bool wrapPending = false;
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool bold = false;
  bool blink = false;
};

// SGR colour numbers 0 to 7 (red first) as PC colours (blue first).
constexpr std::uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::uint8_t attributeOf(const Cursor& cursor) {
  // Bold is bit 3 and blink bit 7, around the two colours: SGR 1;33;44 gives 6 | 8 | 1 << 4, which
  // is 0x1e.
  return static_cast<std::uint8_t>((cursor.foreground | (cursor.bold ? 8 : 0)) |
                                   (cursor.background << 4) | (cursor.blink ? 0x80 : 0));
}

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void putGlyph(AnsiScreen& screen, Cursor& cursor, std::uint8_t glyph) {
  // The wrap is made only now, so a full row followed by CR LF moves down one row, not two.
  if (cursor.wrapPending) {
    cursor.wrapPending = false;
    cursor.column = 0;
    ++cursor.row;
  }
  if (cursor.row >= kAnsiScreenRows) return;
  screen.cells[cursor.row][cursor.column] = {glyph, attributeOf(cursor)};
  std::uint8_t& length = screen.length[cursor.row];
  // The length is one past the furthest column written, and written spaces count.
  if (length < cursor.column + 1) length = static_cast<std::uint8_t>(cursor.column + 1);
  if (screen.rows < cursor.row + 1) screen.rows = cursor.row + 1;
  if (cursor.column == kAnsiScreenColumns - 1) {
    cursor.wrapPending = true;
  } else {
    ++cursor.column;
  }
}

void setGraphics(Cursor& cursor, int value) {
  if (value == 0) {
    // Position and waiting wrap are kept; the members not listed fall back to their defaults, grey
    // on black.
    cursor = {cursor.row, cursor.column, cursor.wrapPending};
  } else if (value == 1) {
    cursor.bold = true;
  } else if (value == 5) {
    cursor.blink = true;
  } else if (value == 22) {
    cursor.bold = false;
  } else if (value == 25) {
    cursor.blink = false;
  } else if (value >= 30 && value <= 37) {
    // Bold is a flag of its own and survives a colour change: 1 and then 34 gives bright blue, 1 |
    // 8 = 9.
    cursor.foreground = kPcColour[value - 30];
  } else if (value == 39) {
    cursor.foreground = 7;
  } else if (value >= 40 && value <= 47) {
    cursor.background = kPcColour[value - 40];
  } else if (value == 49) {
    cursor.background = 0;
  }
}

// Blanks columns from `column` to the row's end in the cursor's background.
void eraseRow(AnsiScreen& screen, const Cursor& cursor, int column) {
  if (cursor.row >= kAnsiScreenRows) return;
  const std::uint8_t blank = static_cast<std::uint8_t>(7 | (cursor.background << 4));
  for (int c = column; c < kAnsiScreenColumns; ++c) screen.cells[cursor.row][c] = {' ', blank};
  std::uint8_t& length = screen.length[cursor.row];
  // Only shortens: erasing past the text leaves the length as it was.
  if (length > column) length = static_cast<std::uint8_t>(column);
}

// One control sequence, ESC [ parameters final; `values` holds `count`
// parameters, an empty one as 0.
void applySequence(AnsiScreen& screen, Cursor& cursor, char final, const int* values, int count) {
  const int first = count > 0 ? values[0] : 0;
  // A missing or zero count moves by one.
  const int steps = first > 0 ? first : 1;
  switch (final) {
    case 'm':
      if (count == 0) setGraphics(cursor, 0);
      for (int i = 0; i < count; ++i) setGraphics(cursor, values[i]);
      return;
    case 'K':
      if (first == 0) eraseRow(screen, cursor, cursor.column);
      return;
    case 'A':
      cursor.row = clamp(cursor.row - steps, 0, kAnsiScreenRows);
      break;
    case 'B':
      cursor.row = clamp(cursor.row + steps, 0, kAnsiScreenRows);
      break;
    case 'C':
      cursor.column = clamp(cursor.column + steps, 0, kAnsiScreenColumns - 1);
      break;
    case 'D':
      cursor.column = clamp(cursor.column - steps, 0, kAnsiScreenColumns - 1);
      break;
    case 'H':
    case 'f':
      // Positions count from 1: ESC [ 3 ; 10 H goes to row 2, column 9, and a bare ESC [ H to the
      // top left.
      cursor.row = clamp(steps - 1, 0, kAnsiScreenRows);
      cursor.column =
          clamp((count > 1 && values[1] > 0 ? values[1] : 1) - 1, 0, kAnsiScreenColumns - 1);
      break;
    default:
      return;
  }
  // Only cursor movements get here; colour changes and erasures return earlier and leave a wrap
  // waiting.
  cursor.wrapPending = false;
}

}  // namespace

void drawAnsiScreen(const std::uint8_t* bytes, std::size_t count, AnsiScreen& screen) {
  for (int row = 0; row < kAnsiScreenRows; ++row) {
    for (int column = 0; column < kAnsiScreenColumns; ++column) {
      screen.cells[row][column] = {' ', 7};
    }
    screen.length[row] = 0;
  }
  screen.rows = 0;
  Cursor cursor;
  for (std::size_t at = 0; at < count; ++at) {
    const std::uint8_t byte = bytes[at];
    // Byte 26 is the DOS end-of-file mark; nothing after it is drawn.
    if (byte == 26) return;
    if (byte == '\r') {
      cursor.column = 0;
      cursor.wrapPending = false;
    } else if (byte == '\n') {
      cursor.row = clamp(cursor.row + 1, 0, kAnsiScreenRows);
      cursor.wrapPending = false;
    } else if (byte == 27 && at + 1 < count && bytes[at + 1] == '[') {
      constexpr int kMostValues = 16;
      int values[kMostValues] = {};
      int valueCount = 0;
      at += 2;
      for (; at < count; ++at) {
        const std::uint8_t c = bytes[at];
        if (c >= '0' && c <= '9') {
          if (valueCount == 0) valueCount = 1;
          int& value = values[valueCount - 1];
          // Growth stops at five digits, 99999 at most, so neither the value nor a row or column
          // added to it overflows.
          if (value < 10000) value = value * 10 + (c - '0');
        } else if (c == ';') {
          // A leading semicolon counts as an empty first parameter: ";5" gives 0 and 5.
          if (valueCount == 0) valueCount = 1;
          if (valueCount < kMostValues) ++valueCount;
        } else {
          if (c >= 0x40 && c <= 0x7e) {
            applySequence(screen, cursor, static_cast<char>(c), values, valueCount);
          }
          // Leaves `at` on the byte that ended the sequence; the outer loop steps past it.
          break;
        }
      }
    } else if (byte != 27) {
      putGlyph(screen, cursor, byte);
    }
  }
}

}  // namespace bulletin
