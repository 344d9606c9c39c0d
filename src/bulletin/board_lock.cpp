// Runs that overlap on one board take turns from their first bulletin to the
// end of their compile step, so no run replaces a file that another is
// writing or deletes another's batch file. A run that waits shows nothing on
// the screen and goes on when the other has finished; the break key still
// ends it. The wait has a limit (TALLYUP_LOCK_TIMEOUT seconds): a holder that
// never ends (stopped, hung) cannot hold every later run for ever. At the
// limit the run ends as a create the host refused for sharing would.
#include "bulletin/board_lock.h"

#include "board/dos_paths.h"
#include "console/console.h"
#include "core/diagnostics.h"
#include "core/environment.h"
#include "core/run.h"
#include "core/wait_limit.h"
#include "platform/platform.h"

namespace bulletin {

namespace {

constexpr unsigned kRetryMilliseconds = 20;

text::ShortString<255> limitValue;  ///< TALLYUP_LOCK_TIMEOUT as found

// The wait's limit in seconds, read once per run, when the lock is first
// tried.
std::uint64_t waitLimitSeconds() {
  const char kName[] = "TALLYUP_LOCK_TIMEOUT";
  bool cut = core::lookupEnvironment(platform::environmentBlock(), kName, limitValue);
  std::uint64_t seconds = core::kDefaultLockWaitSeconds;
  // Set but empty is taken as unset.
  if (limitValue.size() > 0 && (cut || !core::parseWholeSeconds(limitValue, &seconds))) {
    core::warnNotWholeSeconds(kName, reinterpret_cast<const char*>(limitValue.data()),
                              limitValue.size(), seconds);
  }
  return seconds;
}

}  // namespace

void lockBoard() {
  const std::uint64_t limit = waitLimitSeconds();
  platform::BoardLock found = platform::tryLockBoard(board::kGraphicsFolder);
  if (found == platform::BoardLock::kUnknown) core::warnNoBoardLock(board::kGraphicsFolder);
  if (found != platform::BoardLock::kBusy) return;
  if (limit > 0) core::sayWaitingForBoard(board::kGraphicsFolder);
  const std::uint64_t start = platform::monotonicMilliseconds();
  do {
    if (platform::monotonicMilliseconds() - start >= limit * 1000) {
      core::noteLockWaitGivenUp(board::kGraphicsFolder, limit, platform::kDosSharingViolation);
      core::failRun(platform::kDosSharingViolation, core::kSiteLockWait);
    }
    // The screen stays up to date while the run waits (and is drawn again
    // after a stop and a continue); unchanged, nothing is sent.
    console::presentConsole();
    console::watchBreak();
    platform::sleepMilliseconds(kRetryMilliseconds);
    found = platform::tryLockBoard(board::kGraphicsFolder);
  } while (found == platform::BoardLock::kBusy);
  if (found == platform::BoardLock::kUnknown) core::warnNoBoardLock(board::kGraphicsFolder);
}

void unlockBoard() { platform::releaseBoardLock(); }

}  // namespace bulletin
