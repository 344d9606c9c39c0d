// What was in force when the program started, for the command interpreter it
// starts, and the exchange around each of its runs.
#pragma once

namespace platform {

/// Records the signal dispositions, the signal mask and the terminal modes in
/// force now; only the first call counts. Called before the program takes
/// anything over.
void recordStartState();

/// Whether the signal was ignored at start (nohup, a scheduler), as recorded.
bool ignoredAtStart(int signal);

/// In a forked child before exec: the signal dispositions and the signal mask
/// found at start. Async-signal-safe.
void applyStartSignals();

/// Before a run of the interpreter: the break key is ignored while the program
/// waits, and the terminal gets the modes found at start.
void stepAsideForInterpreter();

/// After it: the program's own break handling and terminal modes.
void returnFromInterpreter();

/// Whether the command interpreter runs now, between the two (its terminal
/// modes are its own). Safe in a signal handler.
bool interpreterRunning();

}  // namespace platform
