// The run's start-up and its only two ways to end.
#pragma once

#include <cstdint>

#include "core/error_sites.h"

namespace core {

/// Start-up before the first phase: makes sure no file can take the place of
/// a closed standard stream, takes hold of the drive folder, takes over the
/// break key and the signals from outside. The console is opened after it.
void startRun();

/// What must be closed on every way out, before the process ends (the
/// console, which shows its pending output and gives the terminal back).
using CloseOnExit = void (*)();

/// Hands the exit path its closer; the console does so when it opens, so the
/// exit path knows nothing above it. A later call replaces the earlier one.
void closeOnExit(CloseOnExit close);

/// Ends the run at once with the exit code and no report; a failure's line
/// noted before (core/diagnostics.h) goes to standard error last.
[[noreturn]] void endRun(std::uint8_t exitCode);

/// Ends the run at once with the run-time error report on standard output;
/// the exit code is the error number's low 8 bits. The line for standard
/// error names the site's step and the file or folder `dosPath` names (null
/// for none), unless one was noted before.
[[noreturn]] void failRun(std::uint16_t errorNumber, ErrorSite site, const char* dosPath = nullptr);

}  // namespace core
