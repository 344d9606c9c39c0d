// The colour bulletin for ANSI terminals: on a cleared 80-column screen it
// draws the ASCII bulletin's 21 rows, coloured, each row erased to its end.
#include "board/dos_paths.h"
#include "bulletin/bulletin_parts.h"
#include "bulletin/bulletins.h"
#include "bulletin/logo.h"

namespace bulletin {

namespace {

BulletinCopy written;
BulletinWriter writer;

constexpr char kErase[] = "\x1b[40m\x1b[K";  // black background, erase to the line end

// The logo's colour in force; the file starts in bold yellow.
enum class Colour { kBoldYellow, kBlue, kBrightBlue, kBrightWhite };

Colour colourOf(char code) {
  switch (code) {
    case 'B':
      return Colour::kBrightBlue;
    case 'W':
      return Colour::kBrightWhite;
    default:
      return Colour::kBlue;
  }
}

// The one sequence that turns the colour in force into `next`.
const char* changeSequence(Colour current, Colour next) {
  switch (next) {
    case Colour::kBlue:
      return "\x1b[0;34m";
    case Colour::kBrightBlue:
      return current == Colour::kBlue ? "\x1b[1m" : "\x1b[34m";
    case Colour::kBrightWhite:
      return current == Colour::kBlue ? "\x1b[1;37m" : "\x1b[37m";
    default:
      return "";
  }
}

// Changes the colour in force when `next` differs from it.
void changeColour(Colour& current, Colour next) {
  if (next == current) return;
  appendText(writer, changeSequence(current, next));
  current = next;
}

// Columns [first, last) of a logo row, each non-space character preceded by
// the change to its colour where it differs.
void appendLogoColumns(std::size_t row, std::size_t first, std::size_t last, Colour& current) {
  for (std::size_t column = first; column < last; ++column) {
    std::uint8_t cell = kLogo.cells[row][column];
    if (cell != ' ') changeColour(current, colourOf(kLogoColours[row][column]));
    appendText(writer, &cell, 1);
  }
}

void appendLogo() {
  Colour current = Colour::kBoldYellow;
  appendText(writer, "\x1b[0;1;33m");
  appendLogoColumns(0, 0, kLogoWidth, current);
  appendText(writer, "\x1b[40m");
  appendLineEnd(writer);
  // Back up to the first row and erase only past column 79.
  appendText(writer, "\x1b[1A\x1b[79C\x1b[K");
  appendLineEnd(writer);
  for (std::size_t row = 1; row + 1 < kLogoRows; ++row) {
    appendLogoColumns(row, 0, kLogoWidth, current);
    appendText(writer, kErase);
    appendLineEnd(writer);
  }
  // The last row is split after column 69; the colour of column 70 is set at
  // the end of the first half.
  const std::size_t last = kLogoRows - 1;
  appendLogoColumns(last, 0, kLogoBreakColumn, current);
  changeColour(current, colourOf(kLogoColours[last][kLogoBreakColumn]));
  appendLineEnd(writer);
  appendText(writer, "\x1b[1A\x1b[69C");
  appendLogoColumns(last, kLogoBreakColumn, kLogoWidth, current);
  appendText(writer, "\x1b[1;37m");
  appendText(writer, kLogoVersion);
  appendText(writer, kErase);
  appendLineEnd(writer);
}

}  // namespace

const BulletinCopy& writtenAnsiBulletin() { return written; }

void writeAnsiBulletin(const core::BoardStats& stats) {
  writer.copy = &written;
  createBulletin(writer, board::kAnsiBulletinPath);
  appendLogo();
  appendCopyrightText(writer);
  appendText(writer, kErase);
  appendLineEnd(writer);
  const FrameColours frame{"\x1b[32m", "\x1b[34m", "\x1b[36m"};
  appendFrameRule(writer, true, frame);
  appendText(writer, kErase);
  appendLineEnd(writer);
  appendStatisticRows(writer, stats, RowColours{"\x1b[33m", "\x1b[37m", kErase});
  appendFrameRule(writer, false, frame);
  appendText(writer, kErase);
  appendText(writer, "\x1b[0m");
  appendLineEnd(writer);
  closeBulletin(writer);
}

}  // namespace bulletin
