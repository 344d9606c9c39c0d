// The current directory: saved, changed to a DOS path, restored.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/dos_path.h"

namespace platform {
namespace {

// A directory that is not there is a missing path to DOS, not a missing file.
std::uint16_t directoryError(int error) {
  return error == ENOENT ? kDosPathNotFound : dosErrorFromErrno(error, Transfer::kNone);
}

}  // namespace

void saveCurrentDirectory(SavedDirectory* saved) {
  if (getcwd(saved->hostPath, sizeof saved->hostPath) == nullptr) {
    const char* root = driveFolder();
    std::strcpy(saved->hostPath, root[0] == '\0' ? "/" : root);
  }
}

std::uint16_t restoreDirectory(const SavedDirectory* saved) {
  return chdir(saved->hostPath) == 0 ? kDosOk : directoryError(errno);
}

// Entered from the drive folder the run holds, through a handle that only
// looks up (a folder that cannot be read can still be entered).
std::uint16_t changeDirectory(const char* dosPath) {
  static char hostPath[kHostPathRoom];
  if (std::uint16_t error = translateDosPath(dosPath, PathUse::kDirectory, hostPath)) {
    return error;
  }
  int folder = openat(driveHandle(), hostPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return directoryError(errno);
  const bool entered = fchdir(folder) == 0;
  const int error = errno;
  close(folder);
  return entered ? kDosOk : directoryError(error);
}

}  // namespace platform
