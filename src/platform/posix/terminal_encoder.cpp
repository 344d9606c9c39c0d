#include "platform/posix/terminal_encoder.h"

#include <csignal>
#include <cstring>

#include "platform/platform.h"

namespace platform {
namespace {

TerminalBytes sink = nullptr;
TerminalAbilities abilities;
text::CodeSet codeSet = text::CodeSet::kUtf8;

// The terminal's cursor (0-based) and colour; -1 when not known.
int terminalColumn = -1;
int terminalRow = -1;
int terminalAttribute = -1;

// The terminal's width, for the cursor that waits to wrap after the last column.
int terminalColumns = 0;

// Where the last completed render left the terminal's cursor, as the bytes
// that put it there: two copies, so that a signal handler always reads a
// whole one while the next is written. None before the first render.
char resting[2][kCursorRoom];
volatile std::size_t restingLength[2] = {0, 0};
volatile std::sig_atomic_t restingCopy = 0;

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

void send(const Capability& capability) { send(capability.bytes, capability.length); }

void sendCursor(int column, int row) {
  if (column == terminalColumn && row == terminalRow) return;
  char bytes[kCursorRoom];
  send(bytes, cursorBytes(abilities, column, row, bytes));
  terminalColumn = column;
  terminalRow = row;
}

// The PC numbers its colours blue, green, red from bit 0; the terminal red,
// green, blue: PC colour -> terminal colour of the same look.
constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int terminalForeground(int attribute) {
  int colour = attribute & 0x0F;
  return kTerminalColour[colour & 0x07] + (colour & 0x08);
}

int terminalBackground(int attribute) { return kTerminalColour[(attribute >> 4) & 0x07]; }

bool isBold(int attribute) { return abilities.brightByBold && (attribute & 0x08) != 0; }

bool isBlinking(int attribute) { return (attribute & 0x80) != 0; }

// A PC attribute as the terminal's colours, the background always explicit.
// An attribute that only adds to the last one sends what it adds; one that
// takes something away (bold, blinking) starts again from all attributes off.
void sendAttribute(std::uint8_t attribute) {
  if (!abilities.coloured || attribute == terminalAttribute) return;
  const int was = terminalAttribute;
  const bool fromNothing =
      was < 0 || (isBold(was) && !isBold(attribute)) || (isBlinking(was) && !isBlinking(attribute));
  if (fromNothing) send(abilities.reset);
  if (fromNothing || terminalForeground(was) != terminalForeground(attribute)) {
    send(abilities.foreground[terminalForeground(attribute)]);
  }
  if (fromNothing || terminalBackground(was) != terminalBackground(attribute)) {
    send(abilities.background[terminalBackground(attribute)]);
  }
  if (isBold(attribute) && (fromNothing || !isBold(was))) send(abilities.bold);
  if (isBlinking(attribute) && (fromNothing || !isBlinking(was))) send(abilities.blink);
  terminalAttribute = attribute;
}

void sendGlyph(std::uint8_t byte) {
  char glyph[text::kGlyphRoom];
  send(glyph, text::encodeGlyph(codeSet, byte, glyph));
}

}  // namespace

void startTerminalEncoder(TerminalBytes newSink, const TerminalAbilities& newAbilities,
                          text::CodeSet newCodeSet, int columns) {
  sink = newSink;
  abilities = newAbilities;
  codeSet = newCodeSet;
  terminalColumns = columns;
  terminalColumn = terminalRow = terminalAttribute = -1;
  restingLength[0] = 0;
  restingLength[1] = 0;
  buffered = 0;
}

void resizeTerminalEncoder(int columns) {
  terminalColumns = columns;
  terminalColumn = terminalRow = -1;
}

void finishTerminalEncoder() {
  if (sink == nullptr) return;
  if (abilities.coloured) send(abilities.reset);
  flush();
  sink = nullptr;
}

void forgetTerminalEncoderState() { terminalColumn = terminalRow = terminalAttribute = -1; }

std::size_t releaseSequence(char* out, bool withCursor) {
  std::size_t length = 0;
  if (abilities.coloured) {
    std::memcpy(out, abilities.reset.bytes, abilities.reset.length);
    length = abilities.reset.length;
  }
  const int copy = restingCopy;
  const std::size_t cursor = restingLength[copy];
  if (!withCursor || cursor == 0) return length;
  std::memcpy(out + length, resting[copy], cursor);
  return length + cursor;
}

void encodeCells(int column, int row, const ScreenCell* cells, int count) {
  if (sink == nullptr || !abilities.addressable) return;
  for (int at = 0; at < count; ++at) {
    sendCursor(column + at, row);
    sendAttribute(cells[at].attribute);
    sendGlyph(cells[at].glyph);
    // After the last column the terminal's cursor waits to wrap: not known.
    terminalColumn = column + at + 1 < terminalColumns ? column + at + 1 : -1;
  }
}

void encodeLine(const ScreenCell* cells, int count) {
  if (sink == nullptr) return;
  for (int at = 0; at < count; ++at) sendGlyph(cells[at].glyph);
  send("\n", 1);
}

void encodeClear(std::uint8_t attribute) {
  if (sink == nullptr || !abilities.addressable) return;
  sendAttribute(attribute);
  send(abilities.clear);
  terminalColumn = terminalRow = 0;
}

void encodeCursor(int column, int row) {
  if (sink != nullptr && abilities.addressable) sendCursor(column, row);
}

void encodeBell() {
  if (sink != nullptr) send(abilities.bell);
}

void sendTerminalEncoder() {
  if (sink == nullptr) return;
  flush();
  const bool known = abilities.addressable && terminalColumn >= 0 && terminalRow >= 0;
  const int copy = restingCopy == 0 ? 1 : 0;
  restingLength[copy] =
      known ? cursorBytes(abilities, terminalColumn, terminalRow, resting[copy]) : 0;
  restingCopy = copy;
}

}  // namespace platform
