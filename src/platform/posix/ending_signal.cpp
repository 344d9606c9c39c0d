/*
 * Resets a signal to its default before raising it, so its handler cannot run again.
 */
#include "platform/posix/ending_signal.h"

#include <signal.h>
#include <unistd.h>

namespace platform {

void actByDefault(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void endBySignal(int signal) {
  actByDefault(signal);
  // Reached after a signal ignored by default or a continued stop; signal 20 gives 148.
  _exit(128 + signal);
}

}  // namespace platform
