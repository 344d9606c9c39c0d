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
  // The program, the bridge with the stand-in DOSBox and its script beside
  // it, and the bridge once more alone.
  const struct {
    const char* from;
    const char* to;
  } installed[] = {
      {TALLYUP_WINDOWS_EXE, "tallyup/tallyup.exe"},
      {TALLYUP_WINDOWS_BRIDGE, "tallyup/tallyup-dosbox.exe"},
      {TALLYUP_WINDOWS_STAND_IN, "tallyup/DOSBox.exe"},
      {TALLYUP_STAND_IN_SCRIPT, "tallyup/dosbox_stand_in.sh"},
      {TALLYUP_WINDOWS_BRIDGE, "lonely/tallyup-dosbox.exe"},
  };
  for (const auto& file : installed) {
    const std::string to = path_ + "/drive_c/" + file.to;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(to).parent_path(), error);
    std::filesystem::copy_file(file.from, to, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
      problem_ = "cannot install " + std::string(file.from) + ": " + error.message();
      return;
    }
  }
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

RunResult WinePrefix::runWindows(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::string& startDirectory,
                                 const std::vector<std::string>& more, int timeoutSeconds,
                                 std::atomic<int>* startedProcess) const {
  std::vector<std::string> all = environment();
  all.insert(all.end(), more.begin(), more.end());
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return runTallyup({.arguments = words,
                     .environment = all,
                     .currentDirectory = startDirectory,
                     .program = "/usr/bin/wine",
                     .startedProcess = startedProcess,
                     .timeoutSeconds = timeoutSeconds});
}

std::string WinePrefix::temporaryFolder() const {
  std::error_code error;
  for (const auto& user : std::filesystem::directory_iterator(path_ + "/drive_c/users", error)) {
    if (user.path().filename() != "Public" && std::filesystem::is_directory(user.path() / "Temp")) {
      return (user.path() / "Temp").string();
    }
  }
  return "";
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
