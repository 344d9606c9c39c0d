#include "wine/wine_prefix.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace testing_support {
namespace {

// Runs a shell command line with a bound on its time; true when it exited 0.
bool runBounded(const std::string& environment, const std::string& command, int seconds) {
  std::string line = "env -i " + environment + " timeout -k 5 " + std::to_string(seconds) + " " +
                     command + " </dev/null >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

// The folder that wineserver keeps its socket in for the prefix at `prefix`,
// left behind when the server ends: where the prefix's file "wineserver"
// names one (Debian's wine: /tmp/wine-XXXXXX, made for the prefix), that;
// otherwise /tmp/.wine-UID/server-DEVICE-INODE, named for the prefix's folder.
std::string serverFolder(const std::string& prefix) {
  std::ifstream named(prefix + "/wineserver");
  std::string name;
  if (std::getline(named, name) && name.rfind("wine-", 0) == 0 &&
      name.find('/') == std::string::npos) {
    return "/tmp/" + name;
  }
  struct stat status;
  if (stat(prefix.c_str(), &status) != 0) return "";
  char folder[96];
  std::snprintf(folder, sizeof folder, "/tmp/.wine-%u/server-%llx-%llx",
                static_cast<unsigned>(getuid()), static_cast<unsigned long long>(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
  return folder;
}

}  // namespace

WinePrefix& WinePrefix::shared() {
  static WinePrefix prefix;
  return prefix;
}

WinePrefix::WinePrefix() {
  std::string folder = (std::filesystem::temp_directory_path() / "tallyup-wine-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    problem_ = "no temporary folder";
    return;
  }
  path_ = folder;
  std::string environmentText;
  for (const auto& entry : environment()) environmentText += "'" + entry + "' ";
  // The server is started first, away from the test's pipes, and stays 30
  // seconds after its last client (so a crashed suite leaves nothing running
  // for long); the first boot of a prefix can take tens of seconds on a slow
  // machine.
  if (!runBounded(environmentText, "wineserver -p30", 60) ||
      !runBounded(environmentText, "wine wineboot -i", 240)) {
    problem_ = "wine could not set up a prefix in " + path_;
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(path_ + "/drive_c/tallyup", error);
  std::filesystem::copy_file(TALLYUP_WINDOWS_EXE, path_ + "/drive_c/tallyup/tallyup.exe",
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error)
    problem_ = "cannot install " + std::string(TALLYUP_WINDOWS_EXE) + ": " + error.message();
}

WinePrefix::~WinePrefix() {
  if (path_.empty()) return;
  std::string environmentText;
  for (const auto& entry : environment()) environmentText += "'" + entry + "' ";
  const std::string server = serverFolder(path_);
  runBounded(environmentText, "wineserver -k", 30);
  std::error_code error;
  std::filesystem::remove_all(path_, error);
  // The server's folder goes too (but /tmp/.wine-UID, which holds other
  // prefixes' servers and may be a link, stays).
  if (!server.empty()) std::filesystem::remove_all(server, error);
}

std::vector<std::string> WinePrefix::environment() const {
  return {"PATH=/usr/bin:/bin", "HOME=" + path_, "WINEPREFIX=" + path_, "WINEDEBUG=-all",
          "WINEDLLOVERRIDES=winemenubuilder.exe=d;mscoree=d;mshtml=d"};
}

void WinePrefix::mapDrive(char letter, const std::string& folder) const {
  std::string link = path_ + "/dosdevices/" + std::string(1, letter) + ":";
  std::error_code error;
  std::filesystem::remove(link, error);
  std::filesystem::create_directory_symlink(folder, link, error);
}

RunResult WinePrefix::runProgram(const std::string& startDirectory, int timeoutSeconds) const {
  return runTallyup({.arguments = {programPath()},
                     .environment = environment(),
                     .currentDirectory = startDirectory,
                     .program = "/usr/bin/wine",
                     .timeoutSeconds = timeoutSeconds});
}

}  // namespace testing_support
