#include "dosbox_bridge/bridge_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "dosbox_bridge/host_text.h"
#include "platform/platform.h"
#include "platform/posix/bounded_write.h"
#include "platform/posix/drive_setting.h"
#include "platform/posix/write_all.h"
#include "text/ascii_case.h"

extern char** environ;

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

std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

bool isPathSeparator(char c) { return c == '/'; }

std::string dosboxProgram(const std::string& setting) {
  return setting.empty() ? "dosbox" : setting;
}

const int kProgramNotFound = ENOENT;

namespace {

// The folders execvp looks in: each of PATH, an empty one the current folder.
std::vector<std::string> pathFolders() {
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "";
  std::vector<std::string> found;
  if (folders.empty()) return found;
  for (std::size_t at = 0; at <= folders.size();) {
    std::size_t end = folders.find(':', at);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(at, end - at);
    found.push_back(folder.empty() ? "." : folder);
    at = end + 1;
  }
  return found;
}

}  // namespace

std::string dosboxFound(const std::string& setting) {
  const std::string program = dosboxProgram(setting);
  if (program.find('/') != std::string::npos) {
    return access(program.c_str(), X_OK) == 0 ? program : "";
  }
  for (const std::string& folder : pathFolders()) {
    const std::string candidate = folder + "/" + program;
    struct stat status;
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return "";
}

std::string dosboxNotStartedReason(const std::string& setting, int error) {
  const std::string program = dosboxProgram(setting);
  const std::string named = setting.empty() ? "dosbox" : "TALLYUP_DOSBOX_PROGRAM=" + setting;
  if (error != ENOENT || program.find('/') != std::string::npos) {
    return named + ": " + std::strerror(error);
  }
  std::string places;
  for (const std::string& folder : pathFolders()) places += (places.empty() ? "" : ", ") + folder;
  if (places.empty()) places = "(PATH is empty)";
  std::string reason = program + " is not in " + places + " (the folders of PATH)";
  if (setting.empty()) {
    reason += ": install the Debian package dosbox, or name DOSBox in TALLYUP_DOSBOX_PROGRAM";
  }
  return reason;
}

bool namesSameFolder(const std::string& written, const std::string& folder) {
  std::string path = written;
  const char* home = std::getenv("HOME");
  if (home != nullptr && !path.empty() && path[0] == '~' && (path.size() == 1 || path[1] == '/')) {
    path = home + path.substr(1);
  }
  struct stat one, other;
  return stat(path.c_str(), &one) == 0 && stat(folder.c_str(), &other) == 0 &&
         S_ISDIR(one.st_mode) && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool standardErrorIsJournal() { return platform::standardErrorIsJournal(); }

bool readWholeFile(const std::string& path, std::string* contents) {
  int file = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return false;
  contents->clear();
  char block[16384];
  for (;;) {
    ssize_t n = read(file, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(file);
      return false;
    }
    if (n == 0) break;
    contents->append(block, static_cast<std::size_t>(n));
  }
  close(file);
  return true;
}

bool writeWholeFile(const std::string& path, const std::string& contents) {
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (file < 0) return false;
  bool written = platform::writeAll(file, contents.data(), contents.size());
  return close(file) == 0 && written;
}

SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string* contents) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return SmallFileRead::kCannotOpen;
  struct stat status;
  if (fstat(file, &status) != 0) {
    close(file);
    return SmallFileRead::kCannotOpen;
  }
  if (!S_ISREG(status.st_mode)) {
    close(file);
    return SmallFileRead::kNotRegular;
  }
  if (static_cast<unsigned long long>(status.st_size) > limit) {
    close(file);
    return SmallFileRead::kTooLarge;
  }
  // One byte beyond the limit shows a file that grew since fstat.
  contents->assign(limit + 1, '\0');
  std::size_t got = 0;
  while (got < contents->size()) {
    ssize_t n = read(file, contents->data() + got, contents->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(file);
      return SmallFileRead::kCannotOpen;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(file);
  if (got > limit) return SmallFileRead::kTooLarge;
  contents->resize(got);
  return SmallFileRead::kRead;
}

int openLog(const std::string& path) {
  if (path.empty()) return open("/dev/null", O_WRONLY | O_CLOEXEC);
  // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting.
  int log =
      open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (log < 0) return errno == ENXIO ? -2 : -1;
  struct stat status;
  if (fstat(log, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(log);
    return -2;
  }
  fcntl(log, F_SETFL, O_APPEND);
  return log;
}

void appendToLog(int log, const std::string& lines) {
  platform::writeAll(log, lines.data(), lines.size());
}

void setVariable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void removeVariablesStartingWith(const char* prefix) {
  // Shrunk in place: the entries stay where they are, and setenv copes with
  // an environment made smaller.
  std::size_t length = std::strlen(prefix);
  if (environ == nullptr) return;
  char** kept = environ;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!text::asciiSameIgnoringCase(*entry, prefix, length)) *kept++ = *entry;
  }
  *kept = nullptr;
}

std::string temporaryRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && tmp[0] == '/' && isPlainHostPath(tmp) ? tmp : "/tmp";
}

std::string makeUniqueFolder(const std::string& parent, const char* prefix) {
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  return names;
}

EntryKind entryKind(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return EntryKind::kNone;
  return S_ISDIR(status.st_mode) ? EntryKind::kFolder : EntryKind::kFile;
}

bool removeName(const std::string& path) { return unlink(path.c_str()) == 0; }

namespace {

// The folder the bridge was started in: its current directory, which the
// bridge never changes, opened as it is (wherever a path to it leads now).
class StartFolder {
 public:
  StartFolder() : fd_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~StartFolder() {
    if (fd_ >= 0) close(fd_);
  }
  StartFolder(const StartFolder&) = delete;
  StartFolder& operator=(const StartFolder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool startFolderHolds(const std::string& name) {
  StartFolder folder;
  struct stat status;
  return name.find('/') == std::string::npos &&
         fstatat(folder.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

EntryKind startFolderEntryKind(const std::string& name) {
  StartFolder folder;
  struct stat status;
  if (name.find('/') != std::string::npos || fstatat(folder.fd(), name.c_str(), &status, 0) != 0) {
    return EntryKind::kNone;
  }
  return S_ISDIR(status.st_mode) ? EntryKind::kFolder : EntryKind::kFile;
}

bool removeFromStartFolder(const std::string& name) {
  StartFolder folder;
  return name.find('/') == std::string::npos && unlinkat(folder.fd(), name.c_str(), 0) == 0;
}

long long processId() { return getpid(); }

bool processAlive(long long id) {
  return id > 0 && (kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
}

bool isOwnFolder(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
}

void writeErrorLine(const std::string& line) {
  platform::writeWithinTime(2, line.data(), line.size());
}

void removeTree(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return;
  if (S_ISDIR(status.st_mode)) {
    for (const std::string& name : folderNames(path)) removeTree(path + "/" + name);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

std::string dosboxPath(const std::string& path) { return path; }

std::string dosboxText(const std::string& text) { return text; }

}  // namespace dosbox_bridge
