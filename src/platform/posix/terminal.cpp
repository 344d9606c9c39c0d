// The controlling terminal. Until the renderer is in place the program runs
// without one: the screen model is kept and nothing is shown.
#include <time.h>

#include <cerrno>

#include "platform/platform.h"

namespace platform {

bool openTerminal(TerminalSize* size) {
  size->columns = 80;
  size->rows = 25;
  size->attribute = 0x07;
  return false;
}

void writeTerminal(const char*, std::size_t) {}

void discardTypeAhead() {}

void closeTerminal() {}

bool startTone(unsigned) { return false; }

void stopTone() {}

void sleepMilliseconds(unsigned milliseconds) {
  timespec wait{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
