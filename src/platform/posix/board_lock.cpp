// The lock that serialises the runs on one board: flock on an open
// descriptor of one of the board's folders. It belongs to the folder itself
// (two paths to one board meet on it), needs no lock file, and the kernel
// drops it when the descriptor goes, which is at the latest when the process
// ends, however it ends. The descriptor is not inherited, so the command
// interpreter never holds the lock on after the run.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/dos_path.h"

namespace platform {
namespace {

int lockedFolder = -1;  // the open folder while the lock is tried or held

}  // namespace

BoardLock tryLockBoard(const char* dosFolder) {
  if (lockedFolder < 0) {
    static char hostPath[kHostPathRoom];
    if (translateDosPath(dosFolder, PathUse::kDirectory, hostPath) != 0) {
      return BoardLock::kUnknown;
    }
    lockedFolder = open(hostPath, O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    if (lockedFolder < 0) return BoardLock::kUnknown;
  }
  if (flock(lockedFolder, LOCK_EX | LOCK_NB) == 0) return BoardLock::kHeld;
  if (errno == EWOULDBLOCK || errno == EINTR) return BoardLock::kBusy;
  // A file system without locks: the run goes on as before, unserialised.
  close(lockedFolder);
  lockedFolder = -1;
  return BoardLock::kUnknown;
}

void releaseBoardLock() {
  if (lockedFolder < 0) return;
  close(lockedFolder);  // closing the last descriptor drops the lock
  lockedFolder = -1;
}

}  // namespace platform
