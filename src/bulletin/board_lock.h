// The board's lock: runs that overlap on one board take turns from their
// first bulletin to the end of their compile step.
#pragma once

namespace bulletin {

/// Waits until no other run works on this board, then holds it until
/// unlockBoard or the end of the run. Without a lock to be had (the folder is
/// missing) it goes on at once. The break key still ends the wait.
void lockBoard();

/// Lets the next run on this board go on.
void unlockBoard();

}  // namespace bulletin
