// The lock that serialises the runs on one board: flock, which the kernel
// drops when its descriptor goes, at the latest when the process ends,
// however it ends. It is taken on two things, each where it can be had, so
// that runs meet on at least one of them:
// - a lock file in the host's lock folder (/run/lock, else /tmp) named by the
//   graphics folder's device and inode, so two paths to one board meet on it
//   and the folder need not be readable (a folder of mode 333 cannot be
//   opened). One empty file per board stays there; the folder is cleared at
//   boot. Shared by every user: made readable to all, opened without
//   following a link and only when it is a plain file, never written.
// - the graphics folder itself, opened for reading where it can be.
// A run takes both or neither, never waiting while it holds one, so two runs
// never wait for each other. The descriptors are not inherited, so the
// command interpreter never holds the lock on after the run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"
#include "platform/posix/dos_path.h"

namespace platform {
namespace {

constexpr const char* kLockFolders[] = {"/run/lock", "/tmp"};

int lockFile = -1;      // the open lock file, while the lock is tried or held
int lockedFolder = -1;  // the open graphics folder, likewise
bool opened = false;    // both were looked for

// Opens the board's lock file in the first lock folder that gives one.
int openLockFile(const struct stat& folder) {
  for (const char* lockFolder : kLockFolders) {
    char path[128];
    std::snprintf(path, sizeof path, "%s/tallyup-board-%llx-%llx.lock", lockFolder,
                  static_cast<unsigned long long>(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino));
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(path, kFlags | O_CREAT | O_EXCL, 0444);
    // Created here: readable to every user whatever the umask.
    if (fd >= 0) fchmod(fd, 0444);
    if (fd < 0 && errno == EEXIST) fd = open(path, kFlags);
    if (fd < 0) continue;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
    close(fd);
  }
  return -1;
}

bool tryHold(int fd) { return fd < 0 || flock(fd, LOCK_EX | LOCK_NB) == 0; }

void closeBoth() {
  if (lockFile >= 0) close(lockFile);  // closing the last descriptor drops the lock
  if (lockedFolder >= 0) close(lockedFolder);
  lockFile = -1;
  lockedFolder = -1;
  opened = false;
}

}  // namespace

BoardLock tryLockBoard(const char* dosFolder) {
  if (!opened) {
    static char hostPath[kHostPathRoom];
    struct stat folder;
    if (translateDosPath(dosFolder, PathUse::kDirectory, hostPath) != kDosOk ||
        fstatat(driveHandle(), hostPath, &folder, 0) != 0) {
      return BoardLock::kNoFolder;
    }
    lockFile = openLockFile(folder);
    lockedFolder = openat(driveHandle(), hostPath, O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
    opened = true;
  }
  if (lockFile < 0 && lockedFolder < 0) {
    closeBoth();
    return BoardLock::kUnknown;
  }
  if (!tryHold(lockFile)) {
    // A file system without locks counts as no lock to be had there.
    if (errno == EWOULDBLOCK || errno == EINTR) return BoardLock::kBusy;
    close(lockFile);
    lockFile = -1;
    return tryLockBoard(dosFolder);
  }
  if (!tryHold(lockedFolder)) {
    int error = errno;
    if (lockFile >= 0) flock(lockFile, LOCK_UN);
    if (error == EWOULDBLOCK || error == EINTR) return BoardLock::kBusy;
    close(lockedFolder);
    lockedFolder = -1;
    return tryLockBoard(dosFolder);
  }
  return BoardLock::kHeld;
}

void releaseBoardLock() { closeBoth(); }

}  // namespace platform
