// The current directory: saved, changed to a DOS path, restored.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/dos_path.h"

namespace platform {

void saveCurrentDirectory(SavedDirectory* saved) {
  if (getcwd(saved->hostPath, sizeof saved->hostPath) == nullptr) {
    const char* root = driveFolder();
    std::strcpy(saved->hostPath, root[0] == '\0' ? "/" : root);
  }
}

std::uint16_t restoreDirectory(const SavedDirectory* saved) {
  if (chdir(saved->hostPath) != 0) {
    return errno == ENOENT ? 3 : dosErrorFromErrno(errno, Transfer::kNone);
  }
  return 0;
}

std::uint16_t changeDirectory(const char* dosPath) {
  static char hostPath[kHostPathRoom];
  if (std::uint16_t error = translateDosPath(dosPath, PathUse::kDirectory, hostPath)) {
    return error;
  }
  if (chdir(hostPath) != 0) {
    return errno == ENOENT ? 3 : dosErrorFromErrno(errno, Transfer::kNone);
  }
  return 0;
}

}  // namespace platform
