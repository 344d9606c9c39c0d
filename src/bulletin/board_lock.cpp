// Runs that overlap on one board take turns from their first bulletin to the
// end of their compile step, so no run replaces a file that another is
// writing or deletes another's batch file. A run that waits shows nothing and
// goes on when the other has finished; the break key still ends it.
#include "bulletin/board_lock.h"

#include "board/dos_paths.h"
#include "console/console.h"
#include "platform/platform.h"

namespace bulletin {

namespace {

constexpr unsigned kRetryMilliseconds = 20;

}  // namespace

void lockBoard() {
  if (platform::tryLockBoard(board::kGraphicsFolder) != platform::BoardLock::kBusy) return;
  do {
    // The screen stays up to date while the run waits (and is drawn again
    // after a stop and a continue); unchanged, nothing is sent.
    console::presentConsole();
    console::watchBreak();
    platform::sleepMilliseconds(kRetryMilliseconds);
  } while (platform::tryLockBoard(board::kGraphicsFolder) == platform::BoardLock::kBusy);
}

void unlockBoard() { platform::releaseBoardLock(); }

}  // namespace bulletin
