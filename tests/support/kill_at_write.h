// Runs tallyup and kills it outright (SIGKILL), or sends it another signal,
// in the middle of writing a file: the process is traced, and signalled as it
// enters a chosen write(2) or pwrite(2) to a file whose path holds a given
// text. Nothing in the program is changed.
#pragma once

#include <string>

#include "support/run_tallyup.h"

namespace testing_support {

/// What became of the traced run.
struct KilledRun {
  bool traced = false;  ///< false when the host refused the tracing
  bool killed = false;  ///< it was killed at the chosen write
  int exitCode = -1;    ///< when it ended by itself before that write
  int endSignal = 0;    ///< the signal that ended it, if one did
};

/// Runs the program as runTallyup does (its own session, exactly the given
/// environment, in the given current directory, standard streams on /dev/null) and sends it
/// `signal` as it starts its `nth` write (from 1) to an open file whose path contains `pathPart`.
/// With `asUser` at 0 or above, it runs as that user and group (the tests run as root).
KilledRun killAtWrite(const RunOptions& options, const std::string& pathPart, int nth,
                      int signal = 9, int asUser = -1);

/// As killAtWrite, but the `nth` write fails with `errorNumber` (EIO, ENOSPC
/// ...) instead of being made; `killed` says the write was met. On a host
/// whose registers the tracer cannot set, `traced` is false.
KilledRun failAtWrite(const RunOptions& options, const std::string& pathPart, int nth,
                      int errorNumber, int asUser = -1);

}  // namespace testing_support
