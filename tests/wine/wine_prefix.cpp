#include "wine/wine_prefix.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace testing_support {
namespace {

// Runs a shell command line with a bound on its time; true when it exited 0.
bool runBounded(const std::string& environment, const std::string& command, int seconds) {
  std::string line = "env -i " + environment + " timeout -k 5 " + std::to_string(seconds) + " " +
                     command + " </dev/null >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

}  // namespace

WinePrefix& WinePrefix::shared() {
  static WinePrefix prefix;
  return prefix;
}

WinePrefix::WinePrefix() {
  char folder[] = "/tmp/tallyup-wine-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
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
  runBounded(environmentText, "wineserver -k", 30);
  std::error_code error;
  std::filesystem::remove_all(path_, error);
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

RunResult WinePrefix::runProgram(const std::string& startDirectory, int timeoutSeconds,
                                 const std::vector<std::string>& more) const {
  std::vector<std::string> all = environment();
  all.insert(all.end(), more.begin(), more.end());
  return runTallyup({.arguments = {programPath()},
                     .environment = all,
                     .currentDirectory = startDirectory,
                     .program = "/usr/bin/wine",
                     .timeoutSeconds = timeoutSeconds});
}

}  // namespace testing_support
