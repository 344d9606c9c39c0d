// The lock that serialises the runs on one board: flock on the board's lock
// file, "tallyup.lck" beside the bulletins in the graphics folder, which the
// kernel drops when its descriptor goes, at the latest when the process ends,
// however it ends.
//
// Beside the board, every run of it meets the same file wherever it runs:
// root or the board's user, inside a service's sandbox (which can write the
// board's folders and may have a /run/lock or /tmp of its own) or outside.
// Only the board's own users can open it: it is made with the folder's owner
// and group and mode 0440, so no other local user can hold it. A file of that
// name that another user could have put there or could open (not a plain
// file, a link, another owner, open to every user), or a folder every user
// may write without the sticky bit (where anyone could swap the file), is
// refused, never gone round. One file per board, made once, never removed.
// It is opened only for reading, never written, and without following a
// link; the folder need not be readable. The descriptor is not inherited, so
// the command interpreter never holds the lock on after the run.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/dos_path.h"

namespace platform {
namespace {

constexpr char kLockName[] = "tallyup.lck";
constexpr mode_t kLockMode = 0440;

int lockFile = -1;                  // the open lock file, while the lock is tried or held
char lockPath[kHostPathRoom];       // its absolute path, for the lines that name it
char lockFromDrive[kHostPathRoom];  // its path from the drive folder, to open it
LockRefusal refusal = {kDosOk, ""};

BoardLock refuse(std::uint16_t error, const char* why) {
  refusal = {error, why};
  return BoardLock::kRefused;
}

// Why an existing lock file cannot be trusted, or null when it can: only the
// folder's owner, root or this user may own it, and nobody else open it.
const char* distrust(const struct stat& file, const struct stat& folder) {
  if (!S_ISREG(file.st_mode)) return "is not a plain file";
  if (file.st_nlink != 1) return "has other links";
  if (file.st_uid != folder.st_uid && file.st_uid != 0 && file.st_uid != geteuid()) {
    return "belongs to a user who does not own the board's folder: remove it";
  }
  if ((file.st_mode & S_IRWXO) != 0) return "is open to every user: make it mode 440";
  return nullptr;
}

// Opens the lock file beside the board, making it when it is missing.
// `folderPath` is the folder's path from the drive folder, and lockPath the
// folder's absolute path, which gets the file's name here.
BoardLock openLockFile(const char* folderPath, const struct stat& folder) {
  const std::size_t folderLength = std::strlen(lockPath);
  int named = std::snprintf(lockFromDrive, sizeof lockFromDrive, "%s/%s", folderPath, kLockName);
  int shown =
      std::snprintf(lockPath + folderLength, sizeof lockPath - folderLength, "/%s", kLockName);
  if (named <= 0 || static_cast<std::size_t>(named) >= sizeof lockFromDrive || shown <= 0 ||
      static_cast<std::size_t>(shown) >= sizeof lockPath - folderLength) {
    return refuse(kDosPathNotFound, "path too long");
  }
  if ((folder.st_mode & S_IWOTH) != 0 && (folder.st_mode & S_ISVTX) == 0) {
    return refuse(kDosAccessDenied,
                  "is in a folder every user may write, where anyone could replace it: take "
                  "write access from others or set the folder's sticky bit");
  }
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = openat(driveHandle(), lockFromDrive, kFlags | O_CREAT | O_EXCL, kLockMode);
  if (fd >= 0) {
    // The board's, whoever made it: root gives it the folder's owner, and
    // the group is the folder's where this user may give it that.
    [[maybe_unused]] int given =
        fchown(fd, geteuid() == 0 ? folder.st_uid : static_cast<uid_t>(-1), folder.st_gid);
    fchmod(fd, kLockMode);
  } else if (errno == EEXIST) {
    fd = openat(driveHandle(), lockFromDrive, kFlags);
    if (fd < 0) {
      // Named by what it is where that says more than the open's failure.
      struct stat file;
      const char* why = errno == ELOOP ? "is a symbolic link: remove it"
                        : fstatat(driveHandle(), lockFromDrive, &file, AT_SYMLINK_NOFOLLOW) == 0
                            ? distrust(file, folder)
                            : nullptr;
      return refuse(
          kDosAccessDenied,
          why != nullptr ? why : "cannot be opened by this user: give it the board's group");
    }
  } else {
    return refuse(dosErrorFromErrno(errno, Transfer::kNone),
                  "cannot be made by this user: make it once as the board's owner (mode 440, "
                  "the board's group)");
  }
  struct stat file;
  const char* why = fstat(fd, &file) != 0 ? "cannot be examined" : distrust(file, folder);
  if (why != nullptr) {
    close(fd);
    return refuse(kDosAccessDenied, why);
  }
  lockFile = fd;
  return BoardLock::kHeld;
}

}  // namespace

BoardLock tryLockBoard(const char* dosFolder) {
  if (lockFile < 0) {
    static char hostPath[kHostPathRoom];
    struct stat folder;
    if (translateDosPath(dosFolder, PathUse::kDirectory, hostPath) != kDosOk ||
        fstatat(driveHandle(), hostPath, &folder, 0) != 0 || !S_ISDIR(folder.st_mode)) {
      return BoardLock::kNoFolder;
    }
    describeHostPath(dosFolder, lockPath);
    BoardLock opened = openLockFile(hostPath, folder);
    if (opened != BoardLock::kHeld) return opened;
  }
  if (flock(lockFile, LOCK_EX | LOCK_NB) == 0) return BoardLock::kHeld;
  if (errno == EWOULDBLOCK || errno == EINTR) return BoardLock::kBusy;
  // A file system without locks (an NFS mount without its lock service).
  releaseBoardLock();
  return BoardLock::kUnknown;
}

LockRefusal boardLockRefusal() { return refusal; }

const char* boardLockPath() { return lockPath; }

void releaseBoardLock() {
  if (lockFile >= 0) close(lockFile);  // closing the last descriptor drops the lock
  lockFile = -1;
}

}  // namespace platform
