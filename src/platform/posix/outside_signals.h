// What the handlers of the signals from outside the run (outside_signals.cpp)
// ask of the rest of the POSIX host layer. Everything here is safe in a
// signal handler.
#pragma once

namespace platform {

/// Gives the terminal back as the exit path does, without its final render:
/// colour state reset, the cursor where the last render left it, the modes
/// found at open. Nothing when the run does not hold the terminal.
void releaseScreenNow();

/// After a continue: the run's modes again (echo off) when `takeModes` and the
/// run holds the terminal in the foreground; either way the screen counts as
/// lost, so the next render draws it whole.
void retakeScreenNow(bool takeModes);

/// Removes the temporaries of the outputs still being written, so that the
/// earlier files stay as they were; for a run ended from outside, which ends
/// right after it.
void removeTemporariesNow();

/// Holds the signals that end the run (terminate, hang-up, quit) until
/// letEndingSignalsThrough: one that arrives meanwhile waits, then acts. For
/// a write that must not be cut.
void holdEndingSignals();

/// Lets the held signals through; one that came meanwhile acts now.
void letEndingSignalsThrough();

}  // namespace platform
