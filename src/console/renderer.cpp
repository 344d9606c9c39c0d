#include "console/renderer.h"

#include <cstring>

#include "console/cp437.h"
#include "core/decimal.h"

namespace {

TerminalSink sink = nullptr;

// What the terminal shows, as far as the renderer sent it; valid once the
// first clear was sent (before it, every changed cell is sent).
ScreenCell shown[kMaxRows][kMaxColumns];
bool shownKnown = false;

// The terminal's cursor (0-based) and colour; -1 when not known.
int terminalColumn = -1;
int terminalRow = -1;
int terminalAttribute = -1;

// Bytes collected for one write to the terminal.
char buffer[16384];
std::size_t buffered = 0;

void flush() {
  if (buffered > 0) sink(buffer, buffered);
  buffered = 0;
}

void send(const char* bytes, std::size_t count) {
  if (buffered + count > sizeof buffer) flush();
  std::memcpy(buffer + buffered, bytes, count);
  buffered += count;
}

void sendNumber(int value) {
  char digits[kDecimalRoom];
  send(digits, formatDecimal(value, digits));
}

void sendCursor(int column, int row) {
  if (column == terminalColumn && row == terminalRow) return;
  send("\x1b[", 2);
  sendNumber(row + 1);
  send(";", 1);
  sendNumber(column + 1);
  send("H", 1);
  terminalColumn = column;
  terminalRow = row;
}

// The PC numbers its colours blue, green, red from bit 0; the terminal red,
// green, blue: PC colour -> terminal colour of the same look.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// PC attribute to SGR, the background always explicit.
void sendAttribute(std::uint8_t attribute) {
  if (attribute == terminalAttribute) return;
  int foreground = attribute & 0x0F;
  int hue = kTerminalColour[foreground & 0x07];
  send("\x1b[0;", 4);
  sendNumber(foreground < 8 ? 30 + hue : 90 + hue);
  send(";", 1);
  sendNumber(40 + kTerminalColour[(attribute >> 4) & 0x07]);
  if ((attribute & 0x80) != 0) send(";5", 2);
  send("m", 1);
  terminalAttribute = attribute;
}

void sendClear(const ScreenModel& model) {
  sendAttribute(model.clearAttribute);
  send("\x1b[2J", 4);
  const ScreenCell blank{' ', model.clearAttribute};
  for (int row = 0; row < model.rows; ++row) {
    for (int column = 0; column < model.columns; ++column) shown[row][column] = blank;
  }
  shownKnown = true;
}

void sendCell(int column, int row, ScreenCell cell, int columns) {
  sendCursor(column, row);
  sendAttribute(cell.attribute);
  char glyph[kGlyphRoom];
  send(glyph, cp437Utf8(cell.glyph, glyph));
  shown[row][column] = cell;
  // After the last column the terminal's cursor waits to wrap: not known.
  terminalColumn = column + 1 < columns ? column + 1 : -1;
}

void forgetChanges(ScreenModel& model) {
  for (int row = 0; row < model.rows; ++row) {
    model.changedFrom[row] = 0;
    model.changedTo[row] = 0;
  }
  model.clearPending = false;
  model.bellsPending = 0;
}

}  // namespace

void startRenderer(TerminalSink newSink) {
  sink = newSink;
  shownKnown = false;
  terminalColumn = terminalRow = terminalAttribute = -1;
  buffered = 0;
}

void renderChanges(ScreenModel& model) {
  if (sink == nullptr) {
    forgetChanges(model);
    return;
  }
  if (model.clearPending) sendClear(model);
  for (int row = 0; row < model.rows; ++row) {
    for (int column = model.changedFrom[row]; column < model.changedTo[row]; ++column) {
      ScreenCell cell = model.cells[row][column];
      const ScreenCell& was = shown[row][column];
      if (shownKnown && was.glyph == cell.glyph && was.attribute == cell.attribute) continue;
      sendCell(column, row, cell, model.columns);
    }
  }
  for (int bell = 0; bell < model.bellsPending; ++bell) send("\a", 1);
  sendCursor(model.cursorColumn - 1, model.cursorRow - 1);
  forgetChanges(model);
  flush();
}

void finishRenderer() {
  if (sink == nullptr) return;
  send("\x1b[0m", 4);
  flush();
  sink = nullptr;
}
