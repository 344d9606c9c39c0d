// The console screen buffer, written cell by cell with the PC attribute. The
// console's renderer speaks a small terminal language (UTF-8 glyphs, cursor
// position, colour, clear, bell); this file reads that language and puts each
// glyph into its cell, so nothing goes through standard output and redirecting
// it changes nothing on the screen.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"

namespace platform {
namespace {

HANDLE screen = INVALID_HANDLE_VALUE;
HANDLE keyboard = INVALID_HANDLE_VALUE;
SHORT originColumn = 0;  // the window's top left cell in the screen buffer
SHORT originRow = 0;
int columns = 80;
int rows = 25;

// Where the next glyph goes (counted from 0) and in what attribute.
int cursorColumn = 0;
int cursorRow = 0;
WORD attribute = 0x07;

// A run of glyphs on one row, written with one call.
CHAR_INFO run[512];
int runColumn = 0;
int runRow = 0;
int runLength = 0;

// The reader's state between calls: a control sequence's parameters, or the
// bytes of a UTF-8 character still to come.
enum class Reading { kText, kEscape, kSequence };
Reading reading = Reading::kText;
int parameters[8];
int parameterCount = 0;
char32_t character = 0;
int continuationBytes = 0;

void flushRun() {
  if (runLength == 0) return;
  SMALL_RECT region{static_cast<SHORT>(originColumn + runColumn),
                    static_cast<SHORT>(originRow + runRow),
                    static_cast<SHORT>(originColumn + runColumn + runLength - 1),
                    static_cast<SHORT>(originRow + runRow)};
  WriteConsoleOutputW(screen, run, COORD{static_cast<SHORT>(runLength), 1}, COORD{0, 0}, &region);
  runLength = 0;
}

void putGlyph(char32_t glyph) {
  if (cursorColumn < columns && cursorRow < rows) {
    if (runLength > 0 && (runRow != cursorRow || runColumn + runLength != cursorColumn ||
                          runLength == static_cast<int>(sizeof run / sizeof run[0]))) {
      flushRun();
    }
    if (runLength == 0) {
      runRow = cursorRow;
      runColumn = cursorColumn;
    }
    run[runLength].Char.UnicodeChar = static_cast<WCHAR>(glyph <= 0xFFFF ? glyph : 0xFFFD);
    run[runLength].Attributes = attribute;
    ++runLength;
  }
  if (cursorColumn < columns) ++cursorColumn;
}

// Fills the whole window with blanks in the current attribute.
void clearWindow() {
  flushRun();
  for (int row = 0; row < rows; ++row) {
    DWORD done = 0;
    COORD start{originColumn, static_cast<SHORT>(originRow + row)};
    FillConsoleOutputCharacterW(screen, L' ', static_cast<DWORD>(columns), start, &done);
    FillConsoleOutputAttribute(screen, attribute, static_cast<DWORD>(columns), start, &done);
  }
}

// A terminal numbers its colours red 1, green 2, blue 4; the PC blue 1,
// green 2, red 4.
int pcColour(int terminalColour) {
  return (terminalColour & 2) | ((terminalColour & 1) << 2) | ((terminalColour & 4) >> 2);
}

// The PC attribute from the colour parameters; the console has no blinking.
void applyColours() {
  for (int i = 0; i < parameterCount; ++i) {
    int p = parameters[i];
    if (p == 0) {
      attribute = 0x07;
    } else if (p >= 30 && p <= 37) {
      attribute = static_cast<WORD>((attribute & 0xF0) | pcColour(p - 30));
    } else if (p >= 90 && p <= 97) {
      attribute = static_cast<WORD>((attribute & 0xF0) | (pcColour(p - 90) + 8));
    } else if (p >= 40 && p <= 47) {
      attribute = static_cast<WORD>((attribute & 0x0F) | (pcColour(p - 40) << 4));
    }
  }
}

void finishSequence(char final) {
  if (final == 'H') {
    int row = parameterCount > 0 && parameters[0] > 0 ? parameters[0] : 1;
    int column = parameterCount > 1 && parameters[1] > 0 ? parameters[1] : 1;
    cursorRow = row <= rows ? row - 1 : rows - 1;
    cursorColumn = column <= columns ? column - 1 : columns - 1;
  } else if (final == 'm') {
    if (parameterCount == 0) parameters[parameterCount++] = 0;
    applyColours();
  } else if (final == 'J' && parameterCount > 0 && parameters[0] == 2) {
    clearWindow();
  }
}

void readByte(unsigned char byte) {
  switch (reading) {
    case Reading::kEscape:
      reading = byte == '[' ? Reading::kSequence : Reading::kText;
      parameterCount = 0;
      parameters[0] = 0;
      return;
    case Reading::kSequence:
      if (byte >= '0' && byte <= '9') {
        if (parameterCount == 0) parameterCount = 1;
        int& p = parameters[parameterCount - 1];
        if (p < 10000) p = p * 10 + (byte - '0');
      } else if (byte == ';') {
        if (parameterCount == 0) parameterCount = 1;
        if (parameterCount < 8) parameters[parameterCount++] = 0;
      } else {
        reading = Reading::kText;
        finishSequence(static_cast<char>(byte));
      }
      return;
    case Reading::kText:
      break;
  }
  if (continuationBytes > 0 && (byte & 0xC0) == 0x80) {
    character = (character << 6) | (byte & 0x3F);
    if (--continuationBytes == 0) putGlyph(character);
    return;
  }
  continuationBytes = 0;
  if (byte == 0x1B) {
    reading = Reading::kEscape;
  } else if (byte == 0x07) {
    MessageBeep(0xFFFFFFFF);
  } else if (byte < 0x80) {
    putGlyph(byte);
  } else if ((byte & 0xE0) == 0xC0) {
    character = byte & 0x1F;
    continuationBytes = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    character = byte & 0x0F;
    continuationBytes = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    character = byte & 0x07;
    continuationBytes = 3;
  }
}

unsigned toneHertz = 0;

}  // namespace

bool openTerminal(TerminalSize* size) {
  size->columns = 80;
  size->rows = 25;
  size->attribute = 0x07;
  if (screen != INVALID_HANDLE_VALUE) return true;
  // The console itself, whatever standard output has been redirected to.
  screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    screen = INVALID_HANDLE_VALUE;
    return false;
  }
  keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  originColumn = info.srWindow.Left;
  originRow = info.srWindow.Top;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns > static_cast<int>(sizeof run / sizeof run[0])) {
    columns = static_cast<int>(sizeof run / sizeof run[0]);
  }
  size->columns = columns;
  size->rows = rows;
  WORD under = info.wAttributes;
  DWORD got = 0;
  if (ReadConsoleOutputAttribute(screen, &under, 1, info.dwCursorPosition, &got) && got == 1) {
    size->attribute = static_cast<std::uint8_t>(under & 0x7F);
  } else {
    size->attribute = static_cast<std::uint8_t>(info.wAttributes & 0x7F);
  }
  attribute = size->attribute;
  return true;
}

void writeTerminal(const char* bytes, std::size_t count) {
  if (screen == INVALID_HANDLE_VALUE) return;
  for (std::size_t i = 0; i < count; ++i) readByte(static_cast<unsigned char>(bytes[i]));
  flushRun();
  SetConsoleCursorPosition(screen, COORD{static_cast<SHORT>(originColumn + cursorColumn),
                                         static_cast<SHORT>(originRow + cursorRow)});
}

void discardTypeAhead() {
  if (keyboard != INVALID_HANDLE_VALUE) FlushConsoleInputBuffer(keyboard);
}

void closeTerminal() {
  if (screen == INVALID_HANDLE_VALUE) return;
  flushRun();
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
