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

/// The exit code of a run whose compile step did not complete, under
/// TALLYUP_STRICT=1: apart from 0, 1 and 255, from every DOS error number's
/// low 8 bits (1 to 88, 100 to 106, 150 to 162, 200 and up) and from the
/// 126 and up that shells give to programs not started or ended by a signal.
inline constexpr std::uint8_t kExitCompileIncomplete = 110;

/// Ends the run at once with the exit code and no report; a failure's line
/// noted before (core/diagnostics.h) goes to standard error last.
[[noreturn]] void endRun(std::uint8_t exitCode);

/// Ends the run at once with the run-time error report on standard output;
/// the exit code is the error number's low 8 bits. The line for standard
/// error names the site's step and the file or folder `dosPath` names (null
/// for none), unless one was noted before.
[[noreturn]] void failRun(std::uint16_t errorNumber, ErrorSite site, const char* dosPath = nullptr);

}  // namespace core
