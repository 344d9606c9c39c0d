/*
 * Gives the bridge its files, folders, environment and log through POSIX calls. Failures come back
 * as an empty string, false or a status, and the caller words the message. Folders are made,
 * listed and removed by path, while checks on a file to be read or logged to are made on the open
 * descriptor.
 */
#include "dosbox_bridge/bridge_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "dosbox_bridge/host_text.h"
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

// The setting is filled in even when resolving fails, so a caller can name it; the folder is
// written on success alone.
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
  // The bare name is looked up in PATH, since startChild runs it with execvp.
  return setting.empty() ? "dosbox" : setting;
}

// Reads to the end without a size limit; after a read error the contents may hold the part that
// was read.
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
  // close comes first in the test so that the descriptor is released even after a failed write,
  // and its own error counts as a failed write too.
  return close(file) == 0 && written;
}

SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string* contents) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) return SmallFileRead::kCannotOpen;
  struct stat status;
  // Asked of the descriptor, not the path, so the file checked is the file read even if the path
  // is replaced meanwhile.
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
  // With a limit of 65536 the buffer has 65537 bytes: a full buffer means too large, and 65536
  // bytes still pass.
  if (got > limit) return SmallFileRead::kTooLarge;
  contents->resize(got);
  return SmallFileRead::kRead;
}

int openLog(const std::string& path) {
  // Without a log the caller still gets a real descriptor, which startChild puts in place of
  // DOSBox's standard output and error.
  if (path.empty()) return open("/dev/null", O_WRONLY | O_CLOEXEC);
  // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting.
  int log =
      open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  // ENXIO is what a FIFO without a reader gives, so it is reported as not a regular file (-2);
  // other failures are -1.
  if (log < 0) return errno == ENXIO ? -2 : -1;
  struct stat status;
  if (fstat(log, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(log);
    return -2;
  }
  // F_SETFL replaces the status flags, which clears O_NONBLOCK. O_APPEND is named again because
  // DOSBox and the bridge write to the same log, each at its end.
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
    // kept never runs ahead of entry, so no entry is overwritten before it has been looked at.
    if (!text::asciiSameIgnoringCase(*entry, prefix, length)) *kept++ = *entry;
  }
  *kept = nullptr;
}

std::string temporaryRoot() {
  const char* tmp = std::getenv("TMPDIR");
  // The folder's path ends up in start-up lines, so a relative TMPDIR or one such as /tmp/50%
  // gives way to /tmp.
  return tmp != nullptr && tmp[0] == '/' && isPlainHostPath(tmp) ? tmp : "/tmp";
}

std::string makeUniqueFolder(const std::string& parent, const char* prefix) {
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  // mkdtemp writes the chosen name over the six X in place, so pattern is the new folder's path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

// A folder that cannot be opened gives the same empty list as an empty one.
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

// stat follows links: a link to a file counts as a file and a dangling one as kNone. Whatever else
// is not a folder, such as a device, is kFile.
EntryKind entryKind(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return EntryKind::kNone;
  return S_ISDIR(status.st_mode) ? EntryKind::kFolder : EntryKind::kFile;
}

bool removeName(const std::string& path) { return unlink(path.c_str()) == 0; }

void removeTree(const std::string& path) {
  struct stat status;
  // lstat keeps a link from being followed; with stat, a link to a folder would have its target
  // emptied.
  if (lstat(path.c_str(), &status) != 0) return;
  if (S_ISDIR(status.st_mode)) {
    // Contents go first because rmdir takes an empty folder only.
    for (const std::string& name : folderNames(path)) removeTree(path + "/" + name);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// The path is passed on unchanged, so the empty result that fillPrivateFolder refuses cannot arise
// from a path that is not empty.
std::string dosboxPath(const std::string& path) { return path; }

std::string dosboxText(const std::string& text) { return text; }

}  // namespace dosbox_bridge
