#include "platform/posix/ansi_encoder.h"

#include <cstring>

#include "platform/platform.h"
#include "text/cp437.h"
#include "text/decimal.h"

namespace platform {
namespace {

TerminalBytes sink = nullptr;

// The terminal's cursor (0-based) and colour; -1 when not known.
int terminalColumn = -1;
int terminalRow = -1;
int terminalAttribute = -1;

// The terminal's width, for the cursor that waits to wrap after the last column.
int terminalColumns = 0;

// Where the last completed render left the terminal's cursor; -1 before one.
// Read by a signal handler.
volatile int restingColumn = -1;
volatile int restingRow = -1;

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
  char digits[text::kDecimalRoom];
  send(digits, text::formatDecimal(value, digits));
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

}  // namespace

void startAnsiEncoder(TerminalBytes newSink, int columns) {
  sink = newSink;
  terminalColumns = columns;
  terminalColumn = terminalRow = terminalAttribute = -1;
  restingColumn = -1;
  restingRow = -1;
  buffered = 0;
}

void finishAnsiEncoder() {
  if (sink == nullptr) return;
  send("\x1b[0m", 4);
  flush();
  sink = nullptr;
}

void forgetAnsiEncoderState() { terminalColumn = terminalRow = terminalAttribute = -1; }

std::size_t releaseSequence(char* out, bool withCursor) {
  std::size_t length = 0;
  for (const char* c = "\x1b[0m"; *c != '\0'; ++c) out[length++] = *c;
  const int column = restingColumn;
  const int row = restingRow;
  if (!withCursor || column < 0 || row < 0) return length;
  out[length++] = '\x1b';
  out[length++] = '[';
  length += text::formatDecimal(row + 1, out + length);
  out[length++] = ';';
  length += text::formatDecimal(column + 1, out + length);
  out[length++] = 'H';
  return length;
}

void showCells(int column, int row, const ScreenCell* cells, int count) {
  if (sink == nullptr) return;
  for (int at = 0; at < count; ++at) {
    sendCursor(column + at, row);
    sendAttribute(cells[at].attribute);
    char glyph[text::kGlyphRoom];
    send(glyph, text::cp437Utf8(cells[at].glyph, glyph));
    // After the last column the terminal's cursor waits to wrap: not known.
    terminalColumn = column + at + 1 < terminalColumns ? column + at + 1 : -1;
  }
}

void clearScreenTo(std::uint8_t attribute) {
  if (sink == nullptr) return;
  sendAttribute(attribute);
  send("\x1b[2J", 4);
}

void placeCursor(int column, int row) {
  if (sink != nullptr) sendCursor(column, row);
}

void ringBell() {
  if (sink != nullptr) send("\a", 1);
}

void flushScreen() {
  if (sink == nullptr) return;
  flush();
  restingColumn = terminalColumn;
  restingRow = terminalRow;
}

}  // namespace platform
