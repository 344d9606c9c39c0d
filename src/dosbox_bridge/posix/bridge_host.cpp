#include "dosbox_bridge/bridge_host.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>

#include "dosbox_bridge/host_text.h"
#include "platform/posix/drive_setting.h"

namespace dosbox_bridge {

std::string currentDirectory() {
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) return "";
  return here;
}

bool findDriveFolder(std::string* setting, std::string* folder) {
  *setting = platform::driveSetting();
  char resolved[PATH_MAX];
  if (!platform::resolveDriveFolder(setting->c_str(), resolved)) return false;
  *folder = resolved;
  return true;
}

int openLog(const std::string& path) {
  return open(path.empty() ? "/dev/null" : path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
              0666);
}

void setVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

std::string temporaryRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && tmp[0] == '/' && isPlainHostPath(tmp) ? tmp : "/tmp";
}

std::string makeUniqueFolder(const std::string& parent, const char* prefix) {
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

}  // namespace dosbox_bridge
