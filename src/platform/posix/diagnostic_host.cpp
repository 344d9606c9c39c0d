// What the lines for standard error need of the host: whether standard error
// is the terminal the screen is drawn on or the journal, the write itself, a
// DOS path as the host names it (and the twins it meets), whether
// TALLYUP_DRIVE names a folder, and who the run is and where on the way to a
// file it may not go.
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/bounded_write.h"
#include "platform/posix/dos_path.h"

namespace platform {
namespace {

void appendText(char* path, std::size_t* used, const char* text, std::size_t length) {
  if (*used + length + 1 >= kHostPathRoom) return;
  std::memcpy(path + *used, text, length);
  *used += length;
  path[*used] = '\0';
}

// The current directory and a slash into `path`: where a relative name is
// taken from.
void startAtCurrentDirectory(char* path, std::size_t* used) {
  if (getcwd(path, kHostPathRoom) == nullptr) return;
  *used = std::strlen(path);
  if (*used > 0 && path[*used - 1] != '/') appendText(path, used, "/", 1);
}

// The drive's path from the host's root into `path`, then `fromDrive` after
// it, for the lines that name a file.
void joinToDrive(const char* fromDrive, char* path) {
  const char* drive = driveFolder();
  path[0] = '\0';
  std::size_t used = 0;
  // A drive folder that could not be found is named as set: relative to the
  // directory the run started in, which is still current when it is named.
  if (drive[0] != '/' && drive[0] != '\0') startAtCurrentDirectory(path, &used);
  appendText(path, &used, drive, std::strlen(drive));
  if (std::strcmp(fromDrive, ".") == 0) {
    if (used == 0) appendText(path, &used, "/", 1);
    return;
  }
  appendText(path, &used, "/", 1);
  appendText(path, &used, fromDrive, std::strlen(fromDrive));
}

}  // namespace

// The screen is the controlling terminal: standard error is it when it is a
// terminal whose session is this process's own.
bool standardErrorIsScreen() {
  pid_t session = tcgetsid(2);
  return session != -1 && session == getsid(0);
}

bool standardErrorIsJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  unsigned long long device = 0;
  unsigned long long inode = 0;
  char rest = 0;
  if (stream == nullptr || std::sscanf(stream, "%llu:%llu%c", &device, &inode, &rest) != 2) {
    return false;
  }
  struct stat status;
  return fstat(2, &status) == 0 && static_cast<unsigned long long>(status.st_dev) == device &&
         static_cast<unsigned long long>(status.st_ino) == inode;
}

// A reader that takes no more (a full pipe, a stopped one) costs the line,
// never the run.
void writeStandardError(const void* bytes, std::size_t count) {
  writeWithinTime(STDERR_FILENO, bytes, count);
}

void describeHostPath(const char* dosPath, char* hostPath) {
  static char translated[kHostPathRoom];
  translateDosPath(dosPath, PathUse::kNewFile, translated);
  joinToDrive(translated, hostPath);
}

void describeCaseTwins(const char* dosPath, char* first, char* second) {
  first[0] = second[0] = '\0';
  if (!meetsCaseTwins(dosPath)) return;
  const char* firstFromDrive;
  const char* secondFromDrive;
  lastCaseTwins(&firstFromDrive, &secondFromDrive);
  joinToDrive(firstFromDrive, first);
  joinToDrive(secondFromDrive, second);
}

DriveFolder checkDriveFolder(const char** setting, char* absolute) {
  const char* value = std::getenv("TALLYUP_DRIVE");
  *setting = value == nullptr ? "" : value;
  absolute[0] = '\0';
  std::size_t used = 0;
  if (value == nullptr || value[0] == '\0') return DriveFolder::kFolder;
  if (value[0] != '/') startAtCurrentDirectory(absolute, &used);
  appendText(absolute, &used, value, std::strlen(value));
  // The folder the run holds is the drive, whatever the name says now.
  if (driveHandle() >= 0) return DriveFolder::kFolder;
  struct stat info;
  if (stat(value, &info) != 0)
    return errno == ENOTDIR ? DriveFolder::kNotAFolder : DriveFolder::kMissing;
  return S_ISDIR(info.st_mode) ? DriveFolder::kFolder : DriveFolder::kNotAFolder;
}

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
