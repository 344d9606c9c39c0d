// What a check before the first night asks of the host, answered without
// writing anything: a file opened for reading only, whether a write would be
// let through, whether a program can be started.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/dos_path.h"

namespace platform {

namespace {

char hostPath[kHostPathRoom];

}  // namespace

std::uint16_t openForReading(const char* dosPath, Handle* handle) {
  *handle = kNoHandle;
  if (std::uint16_t error = translateDosPath(dosPath, PathUse::kExistingFile, hostPath, true)) {
    return error;
  }
  int fd = openat(driveHandle(), hostPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return dosErrorFromErrno(errno, Transfer::kNone);
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return kDosAccessDenied;
  }
  *handle = fd;
  return 0;
}

std::uint16_t checkWriteAccess(const char* dosPath, bool folder) {
  const PathUse use = folder ? PathUse::kDirectory : PathUse::kExistingFile;
  if (std::uint16_t error = translateDosPath(dosPath, use, hostPath, true)) return error;
  struct stat info;
  if (fstatat(driveHandle(), hostPath, &info, 0) != 0) {
    return dosErrorFromErrno(errno, Transfer::kNone);
  }
  // DOS lets no one write a read-only file, root included.
  if (!folder && (info.st_mode & S_IWUSR) == 0) return kDosAccessDenied;
  if (faccessat(driveHandle(), hostPath, folder ? W_OK | X_OK : W_OK, 0) != 0) {
    return dosErrorFromErrno(errno, Transfer::kNone);
  }
  return 0;
}

const char* checkProgram(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0) {
    return errno == ENOENT ? "no such file" : "no such folder on the way, or not permitted";
  }
  if (S_ISDIR(info.st_mode)) return "a folder, not a program";
  if (!S_ISREG(info.st_mode) || access(path, X_OK) != 0) return "not executable by this user";
  return nullptr;
}

}  // namespace platform
