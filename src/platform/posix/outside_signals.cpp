// Signals from outside the run. Ended (SIGTERM, SIGHUP, SIGQUIT, or any other
// signal whose default is to end the process: SIGUSR1, SIGALRM, SIGXCPU, a
// real-time signal...) at any moment, also while the command interpreter runs, the run does at once
// what its exit path does, short of a last render: the terminal's colour state, cursor and modes
// back, its temporaries removed; then it ends by that same signal, so its caller sees why. Stopped
// (SIGTSTP, SIGTTIN, SIGTTOU) it gives the terminal back first; continued (SIGCONT) it takes it
// again and the next render draws the whole screen. SIGPIPE and SIGXFSZ are ignored: the write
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

// The break key (SIGINT) has its own handler; the faults a program causes
// itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP) keep theirs.
constexpr int kEndingSignals[] = {
    SIGTERM,   SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,
#if defined(SIGIO)
    SIGIO,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGLOST)
    SIGLOST,
#endif
};
constexpr int kStoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// The run's own process: a child forked for the interpreter, before its exec
// puts back the handling found at start, leaves the run's terminal and files
// alone.
pid_t runProcess = 0;
volatile sig_atomic_t closing = 0;

bool isRunProcess() { return getpid() == runProcess; }

// Every signal that ends the run: the fixed ones and the real-time ones.
sigset_t endingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
#if defined(SIGRTMIN)
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
#endif
  return set;
}

// What every handler holds while it runs: all the signals above and the
// break key. Made by takeOverOutsideSignals before it sets any handling.
sigset_t heldInHandlers;

void setHandling(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_mask = heldInHandlers;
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

sigset_t maskBeforeHold;
bool holding = false;

}  // namespace

void holdAllSignals() {
  if (holding) return;
  sigset_t all;
  sigfillset(&all);
  holding = sigprocmask(SIG_BLOCK, &all, &maskBeforeHold) == 0;
}

void letSignalsThrough() {
  if (!holding) return;
  holding = false;
  sigprocmask(SIG_SETMASK, &maskBeforeHold, nullptr);
}

void takeOverOutsideSignals() {
  recordStartState();
  runProcess = getpid();
  const sigset_t ending = endingSet();
  heldInHandlers = ending;
  for (int held : kStoppingSignals) sigaddset(&heldInHandlers, held);
  sigaddset(&heldInHandlers, SIGCONT);
  sigaddset(&heldInHandlers, SIGINT);
  // A signal ignored at start (nohup, a scheduler) stays ignored.
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&ending, signal) == 1 && !ignoredAtStart(signal)) setHandling(signal, onEnd);
  }
  for (int signal : kStoppingSignals) {
    if (!ignoredAtStart(signal)) setHandling(signal, onStop);
  }
  setHandling(SIGCONT, onContinue);
  for (int signal : kIgnoredSignals) setHandling(signal, SIG_IGN);
}

}  // namespace platform
