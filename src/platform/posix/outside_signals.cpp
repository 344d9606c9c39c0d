// Signals from outside the run. Ended (SIGTERM, SIGHUP, SIGQUIT) at any
// moment, also while the command interpreter runs, the run does at once what
// its exit path does, short of a last render: the terminal's colour state,
// cursor and modes back, its temporaries removed; then it ends by that same
// signal, so its caller sees why. Stopped (SIGTSTP, SIGTTIN, SIGTTOU) it gives
// the terminal back first; continued (SIGCONT) it takes it again and the next
// render draws the whole screen. SIGPIPE and SIGXFSZ are ignored: the write
// fails with its error and the run ends as for any failed write.
//
// The handlers do only what is safe in a signal handler, and each runs with
// every other of these signals (and the break key) held, so a second signal
// never starts a second close: it is still held when the first one ends the
// process.
#include "platform/posix/outside_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/ending_signal.h"
#include "platform/posix/start_state.h"

namespace platform {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
constexpr int kStoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// The run's own process: a child forked for the interpreter, before its exec
// puts back the handling found at start, leaves the run's terminal and files
// alone.
pid_t runProcess = 0;
volatile sig_atomic_t closing = 0;

bool isRunProcess() { return getpid() == runProcess; }

void setHandling(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int held : kEndingSignals) sigaddset(&action.sa_mask, held);
  for (int held : kStoppingSignals) sigaddset(&action.sa_mask, held);
  sigaddset(&action.sa_mask, SIGCONT);
  sigaddset(&action.sa_mask, SIGINT);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void onEnd(int signal) {
  if (isRunProcess() && closing == 0) {
    closing = 1;
    releaseScreenNow();
    removeTemporariesNow();
  }
  endBySignal(signal);
}

void onContinue(int) {
  int savedErrno = errno;
  if (isRunProcess() && closing == 0) retakeScreenNow(!interpreterRunning());
  errno = savedErrno;
}

// Runs again when the process is continued; onContinue, held until then,
// follows at once.
void onStop(int signal) {
  int savedErrno = errno;
  if (isRunProcess() && closing == 0 && !interpreterRunning()) releaseScreenNow();
  actByDefault(signal);
  setHandling(signal, onStop);
  errno = savedErrno;
}

bool ignoredNow(int signal) {
  struct sigaction now;
  return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

sigset_t endingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void holdEndingSignals() {
  const sigset_t set = endingSet();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void letEndingSignalsThrough() {
  const sigset_t set = endingSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void takeOverOutsideSignals() {
  recordStartState();
  runProcess = getpid();
  // A signal ignored at start (nohup, a scheduler) stays ignored.
  for (int signal : kEndingSignals) {
    if (!ignoredNow(signal)) setHandling(signal, onEnd);
  }
  for (int signal : kStoppingSignals) {
    if (!ignoredNow(signal)) setHandling(signal, onStop);
  }
  setHandling(SIGCONT, onContinue);
  for (int signal : kIgnoredSignals) setHandling(signal, SIG_IGN);
}

}  // namespace platform
