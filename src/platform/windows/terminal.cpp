// The console. Until the renderer is in place the program runs without one:
// the screen model is kept and nothing is shown.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"

namespace platform {

bool openTerminal(TerminalSize* size) {
  size->columns = 80;
  size->rows = 25;
  return false;
}

void writeTerminal(const char*, std::size_t) {}

void discardTypeAhead() {}

void closeTerminal() {}

void sleepMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace platform
