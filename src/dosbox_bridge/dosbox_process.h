// One DOSBox run: started apart from the bridge (on Linux in a session, and so
// a process group, of its own; on Windows in a job object), waited for under a
// time limit, and ended when the limit passes or the bridge itself is asked
// to stop.
#pragma once

#include <string>
#include <vector>

namespace dosbox_bridge {

/// How a run ended.
enum class DosboxEnd {
  kExited,       ///< DOSBox ended by itself (its status proves nothing)
  kNotStarted,   ///< the program could not be started
  kTimedOut,     ///< ended by the bridge after the time limit
  kInterrupted,  ///< ended by the bridge because it received `signal`
};

struct DosboxOutcome {
  DosboxEnd end = DosboxEnd::kExited;
  int signal = 0;  ///< for kInterrupted
  int error = 0;   ///< for kNotStarted: the host's error number (errno, GetLastError)
};

/// Blocks the signals the wait listens to (SIGCHLD, and every signal whose
/// default action ends a process, unless ignored at start; on Windows the
/// console's events); call before anything needs cleaning up.
void holdSignals();

/// A held ending signal that arrived outside the wait (0 for none), taken.
int takePendingSignal();

/// Runs `arguments` (arguments[0] looked up on PATH unless it names a folder)
/// with its standard input on the null device and its output and errors on
/// `logDescriptor`, in
/// `workFolder`, until it ends or `timeoutSeconds` pass.
DosboxOutcome runDosbox(const std::vector<std::string>& arguments, const std::string& workFolder,
                        int logDescriptor, double timeoutSeconds);

/// Ends the bridge by `signal` as its sender asked, once cleaned up.
[[noreturn]] void endBySignal(int signal);

}  // namespace dosbox_bridge
