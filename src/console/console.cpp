// The console layer over the screen model: the PC console's rules of writing,
// the break check after each write, and the hand-over to the renderer.
#include "console/console.h"

#include <cstring>

#include "console/renderer.h"
#include "console/screen_model.h"
#include "core/run.h"
#include "platform/platform.h"
#include "text/decimal.h"

namespace console {

namespace {

ScreenModel screen;
bool opened = false;

// A number written later (writeNumberLater): where, in which attribute, and
// the last value given.
struct HeldNumber {
  bool held;
  int column;
  int row;
  std::uint8_t attribute;
  std::int64_t value;
};
HeldNumber heldNumber;

std::size_t putGlyphRun(const std::uint8_t* bytes, std::size_t count);

// Writes the held number into the model, where it would have stood had it
// been written at once: every earlier value was no longer, so the last one
// covers every cell they took. The cursor and the colour stay.
void settleHeldNumber() {
  heldNumber.held = false;
  char digits[text::kDecimalRoom];
  std::size_t count = text::formatDecimal(heldNumber.value, digits);
  // Never to the row's last column: a held number moves nothing.
  const std::size_t room = static_cast<std::size_t>(screen.columns - heldNumber.column);
  if (count > room) count = room;
  const int cursorColumn = screen.cursorColumn;
  const int cursorRow = screen.cursorRow;
  const std::uint8_t attribute = screen.attribute;
  screen.cursorColumn = heldNumber.column;
  screen.cursorRow = heldNumber.row;
  screen.attribute = heldNumber.attribute;
  putGlyphRun(reinterpret_cast<const std::uint8_t*>(digits), count);
  screen.cursorColumn = cursorColumn;
  screen.cursorRow = cursorRow;
  screen.attribute = attribute;
}

// Brings the model up to date before anything looks at it or changes it.
inline void settle() {
  if (heldNumber.held) settleHeldNumber();
}

// A write before openConsole still has a screen: the default one, unrendered.
void ensureScreen() {
  settle();
  if (screen.columns == 0)
    openConsoleOn(kDefaultColumns, kDefaultRows, kStartAttribute, Mirror::kNone);
}

void markChanged(int column, int row) {
  int at = column - 1;
  int& from = screen.changedFrom[row - 1];
  int& to = screen.changedTo[row - 1];
  if (from >= to) {
    from = at;
    to = at + 1;
  } else if (at < from) {
    from = at;
  } else if (at >= to) {
    to = at + 1;
  }
}

void markAllChanged() {
  for (int row = 0; row < screen.rows; ++row) {
    screen.changedFrom[row] = 0;
    screen.changedTo[row] = screen.columns;
  }
}

void fillRow(int row, std::uint8_t attribute) {
  for (int column = 0; column < screen.columns; ++column) {
    screen.cells[row - 1][column] = ScreenCell{' ', attribute};
  }
}

void scrollUp() {
  std::memmove(&screen.cells[0], &screen.cells[1], sizeof screen.cells[0] * (screen.rows - 1));
  fillRow(screen.rows, screen.attribute);
  markAllChanged();
  ++screen.scrolls;
}

void lineFeed() {
  if (screen.cursorRow == screen.rows) {
    scrollUp();
  } else {
    ++screen.cursorRow;
  }
}

void putByte(std::uint8_t byte) {
  switch (byte) {
    case 7:
      ++screen.bellsPending;
      ++screen.bells;
      return;
    case 8:
      if (screen.cursorColumn > 1) --screen.cursorColumn;
      return;
    case 10:
      lineFeed();
      return;
    case 13:
      screen.cursorColumn = 1;
      return;
    default:
      break;
  }
  ScreenCell& cell = screen.cells[screen.cursorRow - 1][screen.cursorColumn - 1];
  if (cell.glyph != byte || cell.attribute != screen.attribute) {
    cell = ScreenCell{byte, screen.attribute};
    markChanged(screen.cursorColumn, screen.cursorRow);
  }
  if (screen.cursorColumn == screen.columns) {
    screen.cursorColumn = 1;
    lineFeed();
  } else {
    ++screen.cursorColumn;
  }
}

// Bytes 7, 8, 10 and 13 act; every other byte is a glyph.
bool isActingByte(std::uint8_t byte) { return byte < 14 && ((1u << byte) & 0x2580u) != 0; }

// Writes glyphs from the cursor to the end of its row at most, stopping at
// the first acting byte; returns how many it took. Only the span of cells
// that really changed is marked, so a row redrawn with the same text costs a
// comparison per byte and leaves nothing to send.
std::size_t putGlyphRun(const std::uint8_t* bytes, std::size_t count) {
  ScreenCell* row = screen.cells[screen.cursorRow - 1];
  const int start = screen.cursorColumn - 1;
  const std::size_t room = static_cast<std::size_t>(screen.columns - start);
  const std::size_t most = count < room ? count : room;
  const std::uint8_t attribute = screen.attribute;
  int firstChange = -1;
  int lastChange = -1;
  std::size_t taken = 0;
  for (; taken < most; ++taken) {
    const std::uint8_t byte = bytes[taken];
    if (isActingByte(byte)) break;
    ScreenCell& cell = row[start + static_cast<int>(taken)];
    if (cell.glyph != byte || cell.attribute != attribute) {
      cell = ScreenCell{byte, attribute};
      lastChange = start + static_cast<int>(taken);
      if (firstChange < 0) firstChange = lastChange;
    }
  }
  if (firstChange >= 0) {
    markChanged(firstChange + 1, screen.cursorRow);
    markChanged(lastChange + 1, screen.cursorRow);
  }
  if (taken == room) {
    screen.cursorColumn = 1;
    lineFeed();
  } else {
    screen.cursorColumn += static_cast<int>(taken);
  }
  return taken;
}

void putBytes(const std::uint8_t* bytes, std::size_t count) {
  ensureScreen();
  while (count > 0) {
    std::size_t taken = putGlyphRun(bytes, count);
    if (taken == 0) {
      putByte(*bytes);
      taken = 1;
    }
    bytes += taken;
    count -= taken;
  }
}

void putLineEnd() {
  ensureScreen();
  screen.cursorColumn = 1;
  lineFeed();
}

// A break noticed after a write: the terminal brought up to date, then "^C"
// and a line end at the cursor, and the run ends with 255.
void checkBreak() {
  if (!platform::takeBreakRequest()) return;
  platform::discardTypeAhead();
  settle();
  if (opened) renderChanges(screen);
  putBytes(reinterpret_cast<const std::uint8_t*>("^C"), 2);
  putLineEnd();
  core::endRun(255);
}

int clampSize(int value, int fallback, int most) {
  if (value <= 0) return fallback;
  return value < most ? value : most;
}

}  // namespace

const ScreenModel& screenModel() {
  settle();
  return screen;
}

const ScreenModel& screenModelCounts() { return screen; }

void watchBreak() { checkBreak(); }

void openConsoleOn(int columns, int rows, std::uint8_t attribute, Mirror mirror, int windowColumns,
                   int windowRows) {
  heldNumber.held = false;
  screen.columns = clampSize(columns, kDefaultColumns, kMaxColumns);
  screen.rows = clampSize(rows, kDefaultRows, kMaxRows);
  screen.cursorColumn = 1;
  screen.cursorRow = 1;
  screen.attribute = attribute & 0x7F;
  for (int row = 1; row <= screen.rows; ++row) fillRow(row, screen.attribute);
  for (int row = 0; row < kMaxRows; ++row) screen.changedFrom[row] = screen.changedTo[row] = 0;
  screen.clearPending = false;
  screen.bellsPending = 0;
  ++screen.edits;  // a new screen: nothing drawn before counts
  startRenderer(mirror, windowColumns > 0 ? windowColumns : screen.columns,
                windowRows > 0 ? windowRows : screen.rows);
  opened = true;
  core::closeOnExit(closeConsole);
}

void openConsole() {
  platform::ScreenInfo info{kDefaultColumns, kDefaultRows, kStartAttribute, true};
  const bool hasScreen = platform::openScreen(&info);
  const Mirror mirror = !hasScreen         ? Mirror::kNone
                        : info.addressable ? Mirror::kHostScreen
                                           : Mirror::kHostLines;
  openConsoleOn(kDefaultColumns, kDefaultRows, hasScreen ? info.attribute : kStartAttribute, mirror,
                info.columns, info.rows);
}

void closeConsole() {
  if (!opened) return;
  opened = false;
  settle();
  renderChanges(screen);
  finishRenderer(screen);
}

void presentConsole() {
  settle();
  if (opened) renderChanges(screen);
}

void offerConsoleFrame(std::uint64_t offers) {
  if (opened && frameDue(offers)) {
    settle();
    renderChanges(screen);
  }
}

void clearScreen() {
  ++screen.edits;
  ensureScreen();
  for (int row = 1; row <= screen.rows; ++row) fillRow(row, screen.attribute);
  markAllChanged();
  screen.clearPending = true;
  screen.clearAttribute = screen.attribute;
  screen.cursorColumn = 1;
  screen.cursorRow = 1;
}

void setColour(int colour) {
  ++screen.edits;
  int attribute = (screen.attribute & 0x70) | (colour & 0x0F);
  if (colour > 15) attribute |= 0x80;
  screen.attribute = static_cast<std::uint8_t>(attribute);
}

void moveTo(int column, int row) {
  ++screen.edits;
  ensureScreen();
  if (column < 1 || column > screen.columns || row < 1 || row > screen.rows) return;
  screen.cursorColumn = column;
  screen.cursorRow = row;
}

void writeText(const std::uint8_t* bytes, std::size_t count) {
  ++screen.edits;
  putBytes(bytes, count);
  checkBreak();
}

void writeText(const char* words) {
  writeText(reinterpret_cast<const std::uint8_t*>(words), std::strlen(words));
}

void writeNumber(std::int64_t value) {
  char digits[text::kDecimalRoom];
  std::size_t count = text::formatDecimal(value, digits);
  writeText(reinterpret_cast<const std::uint8_t*>(digits), count);
}

void endLine() {
  ++screen.edits;
  putLineEnd();
  checkBreak();
}

void writeNumberLater(int column, int row, std::int64_t value) {
  ++screen.edits;
  // A value shorter than the one held could leave digits of it standing
  // that a write at once would have left too; one that could be shorter
  // settles the one held first.
  if (heldNumber.held && (heldNumber.column != column || heldNumber.row != row ||
                          heldNumber.attribute != screen.attribute || value < heldNumber.value ||
                          heldNumber.value < 0))
    settleHeldNumber();
  heldNumber = HeldNumber{true, column, row, screen.attribute, value};
  checkBreak();
}

void startTone(unsigned hertz) {
  ++screen.edits;
  if (hertz <= 18) return;
  if (platform::startTone(hertz)) return;
  // A terminal has no speaker of its own: the tone is its bell.
  ++screen.bellsPending;
  ++screen.bells;
  presentConsole();
}

void stopTone() { platform::stopTone(); }

void sleepMilliseconds(unsigned milliseconds) {
  presentConsole();
  platform::sleepMilliseconds(milliseconds);
}

}  // namespace console
