// What was in force when the program started, for the children it starts.
#pragma once

namespace platform {

/// In a forked child before exec: the signal dispositions and the signal mask
/// found at start. Async-signal-safe.
void applyStartSignals();

}  // namespace platform
