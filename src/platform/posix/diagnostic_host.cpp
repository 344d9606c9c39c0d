// What the lines for standard error need of the host: whether standard error
// is the terminal the screen is drawn on, the write itself, a DOS path as the
// host names it (and the twins it meets), and whether TALLYUP_DRIVE names a
// folder.
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/dos_path.h"
#include "platform/posix/write_all.h"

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

void writeStandardError(const void* bytes, std::size_t count) {
  writeAll(STDERR_FILENO, bytes, count);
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

}  // namespace platform
