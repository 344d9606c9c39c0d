#include "platform/posix/dos_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dos_path_rule.h"
#include "platform/platform.h"
#include "platform/posix/directory_names.h"
#include "platform/posix/drive_setting.h"

namespace platform {
namespace {

int drive = -1;
char drivePath[kHostPathRoom];
bool driveOpened = false;

// The pair the last lookup that met case twins found, as paths from the drive.
char twinPaths[2][kHostPathRoom];

bool isHostSeparator(char c) { return c == '/'; }

bool samePrefix(const char* a, const char* b, std::size_t length) {
  return std::strncmp(a, b, length) == 0;
}

bool append(char* path, std::size_t* used, const char* text, std::size_t length) {
  if (*used + length + 1 >= kHostPathRoom) return false;
  std::memcpy(path + *used, text, length);
  *used += length;
  path[*used] = '\0';
  return true;
}

// Appends a component to a path from the drive: "name", then "/name".
bool appendPart(char* path, std::size_t* used, const char* text, std::size_t length) {
  return (*used == 0 || append(path, used, "/", 1)) && append(path, used, text, length);
}

// Whether the name is there, and whether it is a folder itself (not a link
// to one), which spares the caller a second look. A name whose details do
// not fit this host's stat (a time past 2038 with a 32-bit time) is there
// all the same.
bool isThere(const char* path, bool* isFolder) {
  struct stat info;
  if (fstatat(drive, path, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    *isFolder = S_ISDIR(info.st_mode);
    return true;
  }
  *isFolder = false;
  return errno == EOVERFLOW;
}

bool isDirectory(const char* path) {
  struct stat info;
  return fstatat(drive, path, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

enum class Lookup { kFound, kMissing, kTwins };

// Appends the entry of the directory `path` names that matches `part`
// ignoring case. A directory that cannot be listed (one of mode 333, say)
// finds only the name as written. On a miss the name is appended as written;
// twins are noted for lastCaseTwins. `useKept` lets a listing of the
// directory kept from an earlier lookup answer. `isFolder` tells whether the
// entry was seen to be a folder itself; false when that is unknown.
Lookup appendMatch(char* path, std::size_t* used, const PathPart<char>& part, bool useKept,
                   bool* isFolder) {
  static FoundName found;
  *isFolder = false;
  const std::size_t base = *used;
  const NameMatch match =
      findNameIgnoringCase(drive, base == 0 ? "." : path, part.text, part.length, useKept, &found);
  if (match == NameMatch::kOne || match == NameMatch::kTwins) {
    if (!appendPart(path, used, found.name, std::strlen(found.name))) return Lookup::kMissing;
    *isFolder = found.isFolder;
    if (match == NameMatch::kOne) return Lookup::kFound;
    std::strcpy(twinPaths[0], path);
    std::memcpy(twinPaths[1], path, base);
    twinPaths[1][base] = '\0';
    std::size_t twinUsed = base;
    appendPart(twinPaths[1], &twinUsed, found.twin, std::strlen(found.twin));
    return Lookup::kTwins;
  }
  if (!appendPart(path, used, part.text, part.length)) return Lookup::kMissing;
  return match == NameMatch::kUnlisted && isThere(path, isFolder) ? Lookup::kFound
                                                                  : Lookup::kMissing;
}

// After a failed lookup: the components from `from` on appended as written,
// so that a line naming the path names all of it.
void appendRest(char* path, std::size_t* used, const PathParts<char>& parts, int from) {
  for (int i = from; i < parts.count; ++i) {
    if (!appendPart(path, used, parts.part[i].text, parts.part[i].length)) return;
  }
}

// The host's current directory below the drive folder; null when it lies
// outside or cannot be told.
const char* currentBelowDrive() {
  static char current[kHostPathRoom];
  if (getcwd(current, sizeof current) == nullptr) return nullptr;
  return belowFolder(current, drivePath, std::strlen(drivePath), isHostSeparator, samePrefix);
}

}  // namespace

// The drive folder is resolved once, its links followed, and held open: a
// link that names it and is pointed elsewhere during the run changes nothing
// for the run. A relative setting names a folder from the directory the run
// started in.
void openDrive() {
  const char* setting = driveSetting();
  if (drive >= 0) close(drive);
  drive = -1;
  driveOpened = true;
  char resolved[PATH_MAX];
  const bool found = resolveDriveFolder(setting, resolved);
  const char* root = found ? resolved : setting;
  std::size_t length = std::strlen(root);
  while (length > 0 && root[length - 1] == '/') --length;
  if (length >= kHostPathRoom) length = 0;
  std::memcpy(drivePath, root, length);
  drivePath[length] = '\0';
  if (found) drive = open(resolved, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int driveHandle() {
  if (!driveOpened) openDrive();
  return drive;
}

const char* driveFolder() {
  driveHandle();
  return drivePath;
}

std::uint16_t translateDosPath(const char* dosPath, PathUse use, char* hostPath, bool fresh) {
  static PathParts<char> parts;
  driveHandle();
  if (!splitDosPath(dosPath, isHostSeparator, currentBelowDrive, TrailingDots::kKept, &parts)) {
    return kDosPathNotFound;
  }
  std::size_t used = 0;
  hostPath[0] = '\0';
  for (int i = 0; i < parts.count; ++i) {
    const bool last = i == parts.count - 1;
    // A file about to be created is looked for afresh: the program's own
    // files come and go in their directories.
    bool isFolder = false;
    const Lookup found = appendMatch(hostPath, &used, parts.part[i],
                                     !fresh && !(last && use == PathUse::kNewFile), &isFolder);
    if (found == Lookup::kTwins) return kDosCaseTwins;
    if (!last || use == PathUse::kDirectory) {
      if (found == Lookup::kMissing || !(isFolder || isDirectory(hostPath))) {
        appendRest(hostPath, &used, parts, i + 1);
        return kDosPathNotFound;
      }
    } else if (found == Lookup::kMissing && use == PathUse::kExistingFile) {
      return kDosFileNotFound;
    }
  }
  // Without its folder the drive itself is not there either.
  if (used == 0 && drive < 0 && use == PathUse::kDirectory) return kDosPathNotFound;
  if (used == 0) append(hostPath, &used, ".", 1);
  return kDosOk;
}

bool meetsCaseTwins(const char* dosPath) {
  static char translated[kHostPathRoom];
  return translateDosPath(dosPath, PathUse::kNewFile, translated) == kDosCaseTwins;
}

void lastCaseTwins(const char** first, const char** second) {
  *first = twinPaths[0];
  *second = twinPaths[1];
}

}  // namespace platform
