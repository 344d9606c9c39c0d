// The break key is the terminal's interrupt signal: its handler only sets a
// flag, which the console looks at after each write.
#include <signal.h>

#include "platform/platform.h"
#include "platform/posix/start_state.h"

namespace platform {
namespace {

volatile sig_atomic_t breakRequested = 0;
struct sigaction handlingAtStart;
bool installed = false;

void onInterrupt(int) { breakRequested = 1; }

}  // namespace

void installBreakHandler() {
  recordStartState();
  struct sigaction action = {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed = sigaction(SIGINT, &action, &handlingAtStart) == 0;
}

bool takeBreakRequest() {
  if (breakRequested == 0) return false;
  breakRequested = 0;
  return true;
}

void restoreBreakHandler() {
  if (installed) sigaction(SIGINT, &handlingAtStart, nullptr);
  installed = false;
}

}  // namespace platform
