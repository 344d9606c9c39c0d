// The signal handling and terminal modes found at start, and the exchange
// around each run of the command interpreter: the child gets what the program
// found, the program takes its own back afterwards.
#include "platform/posix/start_state.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/controlling_terminal.h"

namespace platform {
namespace {

struct sigaction startActions[NSIG];
bool startActionKnown[NSIG];
sigset_t startMask;
bool startMaskKnown = false;

// The controlling terminal's modes at start, to hand over; -1 without them.
int terminal = -1;
termios startModes;
termios programModes;
bool modesHandedOver = false;

struct sigaction programInterrupt;
bool interruptHandedOver = false;

bool recorded = false;

// Read by the handlers of the signals from outside.
volatile sig_atomic_t interpreterRuns = 0;

}  // namespace

void recordStartState() {
  if (recorded) return;
  recorded = true;
  for (int s = 1; s < NSIG; ++s) {
    startActionKnown[s] = sigaction(s, nullptr, &startActions[s]) == 0;
  }
  startMaskKnown = sigprocmask(SIG_BLOCK, nullptr, &startMask) == 0;
  terminal = controllingTerminal();
  if (terminal >= 0 && tcgetattr(terminal, &startModes) != 0) terminal = -1;
}

bool ignoredAtStart(int signal) {
  return signal > 0 && signal < NSIG && startActionKnown[signal] &&
         startActions[signal].sa_handler == SIG_IGN;
}

void applyStartSignals() {
  for (int s = 1; s < NSIG; ++s) {
    if (startActionKnown[s]) sigaction(s, &startActions[s], nullptr);
  }
  if (startMaskKnown) sigprocmask(SIG_SETMASK, &startMask, nullptr);
}

void stepAsideForInterpreter() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  interruptHandedOver = sigaction(SIGINT, &ignore, &programInterrupt) == 0;
  interpreterRuns = 1;
  modesHandedOver = terminal >= 0 && inForeground() && tcgetattr(terminal, &programModes) == 0 &&
                    tcsetattr(terminal, TCSADRAIN, &startModes) == 0;
}

bool interpreterRunning() { return interpreterRuns != 0; }

void returnFromInterpreter() {
  // The child may have left another process group in the foreground; then
  // the terminal is not ours to set.
  if (modesHandedOver && inForeground()) tcsetattr(terminal, TCSADRAIN, &programModes);
  modesHandedOver = false;
  interpreterRuns = 0;
  if (interruptHandedOver) sigaction(SIGINT, &programInterrupt, nullptr);
  interruptHandedOver = false;
}

}  // namespace platform
