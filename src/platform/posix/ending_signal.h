// Taking a signal's default action from inside its handler, for tallyup and
// for tallyup-dosbox. Safe in a signal handler.
#pragma once

namespace platform {

/// Takes the signal's default action now: raised while it is held, it
/// arrives when it alone is let through. A stop returns once continued.
void actByDefault(int signal);

/// Ends the process by `signal`, as its sender asked; 128 plus the signal's
/// number should its default action not end the process.
[[noreturn]] void endBySignal(int signal);

}  // namespace platform
