// What the handler of the console's close, log-off and shutdown events
// (outside_signals.cpp) asks of the rest of the Windows host layer. Both may
// run on the handler's own thread while the run goes on in the main one.
#pragma once

namespace platform {

/// Puts the console's attributes back as they were at open.
void releaseScreenNow();

/// Removes the temporary of the output still being written, so that the
/// earlier file stays as it was; for a run ended from outside, which ends
/// right after it.
void removeTemporariesNow();

/// Makes a console event that ends the run wait until letEndingThrough, for
/// a write that must not be cut; called from the main thread.
void holdEnding();

/// Lets a waiting console event end the run.
void letEndingThrough();

}  // namespace platform
