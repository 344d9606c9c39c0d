/*
 * Takes the drive setting from the environment and resolves settings to absolute paths.
 */
#include "platform/posix/drive_setting.h"

#include <climits>
#include <cstdlib>

namespace platform {

const char* driveSetting() {
  const char* setting = std::getenv("TALLYUP_DRIVE");
  return setting == nullptr || setting[0] == '\0' ? "/" : setting;
}

bool resolveDriveFolder(const char* setting, char* folder) {
  // A failed realpath can leave a partial path here, never in `folder`.
  char resolved[PATH_MAX];
  if (realpath(setting, resolved) == nullptr) return false;
  for (int i = 0;; ++i) {
    folder[i] = resolved[i];
    if (resolved[i] == '\0') return true;
  }
}

}  // namespace platform
