// Who the run is, and where on the way to a file it may not go: for the
// lines that point at a permission to change.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace platform {

bool findDeniedFolder(const char* dosPath, char* hostFolder) {
  describeHostPath(dosPath, hostFolder);
  // Each folder from the root down: the first one that is there but may not
  // be searched is the one the path cannot pass.
  const std::size_t length = std::strlen(hostFolder);
  for (std::size_t at = 1; at <= length; ++at) {
    const char c = hostFolder[at];
    if (c != '/' && c != '\0') continue;
    hostFolder[at] = '\0';
    struct stat info;
    if (stat(hostFolder, &info) == 0 && S_ISDIR(info.st_mode) && access(hostFolder, X_OK) != 0 &&
        errno == EACCES) {
      return true;
    }
    hostFolder[at] = c;
  }
  hostFolder[0] = '\0';
  return false;
}

const char* runUserName() {
  static char name[64];
  const passwd* user = getpwuid(geteuid());
  if (user != nullptr && std::strlen(user->pw_name) < sizeof name) {
    std::strcpy(name, user->pw_name);
  } else {
    std::snprintf(name, sizeof name, "uid %lu", static_cast<unsigned long>(geteuid()));
  }
  return name;
}

const char* unsetDriveMeaning() { return "DOS paths start at /"; }

}  // namespace platform
