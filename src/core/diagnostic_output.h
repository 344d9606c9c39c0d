// Where the lines for standard error go: at once when standard error is not
// the terminal the console draws on, kept until the run has given the
// terminal back when it is (so the screen during the run stays as it is),
// and with the journal's priority in front when standard error is the
// journal.
#pragma once

#include <cstddef>

#include "core/diagnostic_line.h"

namespace core {

/// How much a line matters, as the journal sorts it (sd-daemon's levels).
enum class Priority {
  kFailure = 3,  ///< something did not get done
  kWarning = 4,  ///< the run went on, but someone should look
};

/// Writes a finished line, or keeps it for after the run on the screen.
void emitLine(const DiagnosticLine& line, Priority priority);

/// Keeps bytes that another program (the command interpreter) wrote for
/// standard error while the run had the screen, for after the run.
void keepForAfterRun(const char* bytes, std::size_t count);

/// Writes what was kept for after the run; called by the exit path once the
/// console has given the terminal back. Later lines are written at once.
void writeKeptLines();

/// True when standard error is the terminal the console draws on, so that
/// lines are kept for after the run.
bool linesWaitForScreen();

}  // namespace core
