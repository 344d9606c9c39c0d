// The controlling terminal, opened once for the run: the screen is drawn on
// it, and its modes at start are handed to the command interpreter.
#pragma once

namespace platform {

/// /dev/tty, opened at the first call and kept open for the run; -1 when the
/// process has no controlling terminal.
int controllingTerminal();

/// Whether this process's group is the terminal's foreground: a run in the
/// background leaves the terminal's modes and input alone, as the host would
/// stop it for touching them. Safe in a signal handler once the terminal is
/// open.
bool inForeground();

}  // namespace platform
