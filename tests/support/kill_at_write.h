// Runs tallyup and kills it outright (SIGKILL) in the middle of writing a
// file: the process is traced, and killed as it enters a chosen write(2) to a
// file whose path holds a given text. Nothing in the program is changed.
#pragma once

#include <string>

#include "support/run_tallyup.h"

namespace testing_support {

/// What became of the traced run.
struct KilledRun {
  bool traced = false;  ///< false when the host refused the tracing
  bool killed = false;  ///< it was killed at the chosen write
  int exitCode = -1;    ///< when it ended by itself before that write
};

/// Runs the program as runTallyup does (its own session, exactly the given
/// environment, standard streams on /dev/null) and kills it as it starts its
/// `nth` write (from 1) to an open file whose path contains `pathPart`.
KilledRun killAtWrite(const RunOptions& options, const std::string& pathPart, int nth);

}  // namespace testing_support
