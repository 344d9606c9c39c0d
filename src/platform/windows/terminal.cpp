// The console screen buffer, written cell by cell with the PC attribute: each
// run of cells the renderer hands on goes into its cells with one call, its
// glyphs the code page 437 characters or, where the console's code page is
// neither 437 nor UTF-8, their ASCII stand-ins. Nothing goes through standard
// output, so redirecting it changes nothing on the screen.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/outside_signals.h"
#include "text/code_set.h"
#include "text/cp437.h"
#include "text/decimal.h"

namespace platform {
namespace {

HANDLE screen = INVALID_HANDLE_VALUE;
HANDLE keyboard = INVALID_HANDLE_VALUE;
SHORT originColumn = 0;  // the window's top left cell in the screen buffer
SHORT originRow = 0;
int columns = 80;
int rows = 25;

// The console's attributes for text written to it, as found at open.
WORD attributesAtOpen = 0x07;

// A run of cells on one row, written with one call.
CHAR_INFO run[512];

// The console's cells have no blinking: the attribute without its blink bit.
WORD consoleAttribute(std::uint8_t attribute) { return static_cast<WORD>(attribute & 0x7F); }

unsigned toneHertz = 0;

// The code set of the console's output code page ("CP437", "CP65001", ...);
// a console that tells none has the system's OEM code page.
text::CodeSet consoleCodeSet() {
  UINT page = GetConsoleOutputCP();
  if (page == 0) page = GetOEMCP();
  char name[2 + text::kDecimalRoom + 1] = {'C', 'P'};
  name[2 + text::formatDecimal(static_cast<std::int64_t>(page), name + 2)] = '\0';
  return text::codeSetNamed(name);
}

text::CodeSet codeSet = text::CodeSet::kCp437;

WCHAR glyphOf(std::uint8_t byte) {
  if (codeSet == text::CodeSet::kAscii) return static_cast<WCHAR>(text::asciiStandIn(byte));
  return static_cast<WCHAR>(text::cp437CodePoint(byte));
}

}  // namespace

bool openScreen(ScreenInfo* info) {
  info->columns = 80;
  info->rows = 25;
  info->attribute = 0x07;
  info->addressable = true;  // a console places its cursor anywhere
  if (screen != INVALID_HANDLE_VALUE) return true;
  // The console itself, whatever standard output has been redirected to.
  screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO buffer;
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &buffer)) {
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    screen = INVALID_HANDLE_VALUE;
    return false;
  }
  keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  attributesAtOpen = buffer.wAttributes;
  codeSet = consoleCodeSet();
  originColumn = buffer.srWindow.Left;
  originRow = buffer.srWindow.Top;
  columns = buffer.srWindow.Right - buffer.srWindow.Left + 1;
  rows = buffer.srWindow.Bottom - buffer.srWindow.Top + 1;
  if (columns > static_cast<int>(sizeof run / sizeof run[0])) {
    columns = static_cast<int>(sizeof run / sizeof run[0]);
  }
  info->columns = columns;
  info->rows = rows;
  WORD under = buffer.wAttributes;
  DWORD got = 0;
  if (ReadConsoleOutputAttribute(screen, &under, 1, buffer.dwCursorPosition, &got) && got == 1) {
    info->attribute = static_cast<std::uint8_t>(under & 0x7F);
  } else {
    info->attribute = static_cast<std::uint8_t>(buffer.wAttributes & 0x7F);
  }
  return true;
}

void showCells(int column, int row, const ScreenCell* cells, int count) {
  if (screen == INVALID_HANDLE_VALUE || row < 0 || row >= rows || column < 0) return;
  if (count > columns - column) count = columns - column;
  if (count <= 0) return;
  for (int at = 0; at < count; ++at) {
    run[at].Char.UnicodeChar = glyphOf(cells[at].glyph);
    run[at].Attributes = consoleAttribute(cells[at].attribute);
  }
  SMALL_RECT region{static_cast<SHORT>(originColumn + column), static_cast<SHORT>(originRow + row),
                    static_cast<SHORT>(originColumn + column + count - 1),
                    static_cast<SHORT>(originRow + row)};
  WriteConsoleOutputW(screen, run, COORD{static_cast<SHORT>(count), 1}, COORD{0, 0}, &region);
}

// A console always places its cursor: the renderer never asks for lines.
void showLine(const ScreenCell*, int) {}

// The window's size is read at open; a console window that changes it later
// keeps showing the screen from its top left.
bool takeWindowResized(int*, int*) { return false; }

// Fills the whole window with blanks in the attribute.
void clearScreenTo(std::uint8_t attribute) {
  if (screen == INVALID_HANDLE_VALUE) return;
  for (int row = 0; row < rows; ++row) {
    DWORD done = 0;
    COORD start{originColumn, static_cast<SHORT>(originRow + row)};
    FillConsoleOutputCharacterW(screen, L' ', static_cast<DWORD>(columns), start, &done);
    FillConsoleOutputAttribute(screen, consoleAttribute(attribute), static_cast<DWORD>(columns),
                               start, &done);
  }
}

void placeCursor(int column, int row) {
  if (screen == INVALID_HANDLE_VALUE) return;
  SetConsoleCursorPosition(screen, COORD{static_cast<SHORT>(originColumn + column),
                                         static_cast<SHORT>(originRow + row)});
}

void ringBell() {
  if (screen != INVALID_HANDLE_VALUE) MessageBeep(0xFFFFFFFF);
}

// Every call above writes the console at once: nothing is held back.
void flushScreen() {}

void discardTypeAhead() {
  if (keyboard != INVALID_HANDLE_VALUE) FlushConsoleInputBuffer(keyboard);
}

bool takeScreenLost() { return false; }

void releaseScreenNow() {
  if (screen != INVALID_HANDLE_VALUE) SetConsoleTextAttribute(screen, attributesAtOpen);
}

// The cells and the cursor stay, the console's attributes go back as they
// were, the handles go.
void closeScreen() {
  if (screen == INVALID_HANDLE_VALUE) return;
  releaseScreenNow();
  CloseHandle(screen);
  screen = INVALID_HANDLE_VALUE;
  if (keyboard != INVALID_HANDLE_VALUE) CloseHandle(keyboard);
  keyboard = INVALID_HANDLE_VALUE;
}

bool startTone(unsigned hertz) {
  toneHertz = hertz;
  return true;
}

void stopTone() { toneHertz = 0; }

// While a tone is on, the wait is the tone; the rest of the time, if the
// host's tone returned early, is waited out.
void sleepMilliseconds(unsigned milliseconds) {
  ULONGLONG start = GetTickCount64();
  if (toneHertz != 0 && milliseconds > 0) Beep(toneHertz, milliseconds);
  ULONGLONG elapsed = GetTickCount64() - start;
  if (elapsed < milliseconds) Sleep(static_cast<DWORD>(milliseconds - elapsed));
}

}  // namespace platform
