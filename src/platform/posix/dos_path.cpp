#include "platform/posix/dos_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/directory_names.h"
#include "platform/posix/drive_setting.h"
#include "text/ascii_case.h"

namespace platform {
namespace {

constexpr int kMaxComponents = 256;

struct Component {
  const char* text;
  std::size_t length;
};

char driveRoot[kHostPathRoom];
// The relative TALLYUP_DRIVE value driveRoot was resolved from ("" for none).
char resolvedRelativeSetting[kHostPathRoom];

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool append(char* path, std::size_t* used, const char* text, std::size_t length) {
  if (*used + length + 1 >= kHostPathRoom) return false;
  std::memcpy(path + *used, text, length);
  *used += length;
  path[*used] = '\0';
  return true;
}

// Whether the name is there, and whether it is a folder itself (not a link
// to one), which spares the caller a second look. A name whose details do
// not fit this host's stat (a time past 2038 with a 32-bit time) is there
// all the same.
bool isThere(const char* path, bool* isFolder) {
  struct stat info;
  if (lstat(path, &info) == 0) {
    *isFolder = S_ISDIR(info.st_mode);
    return true;
  }
  *isFolder = false;
  return errno == EOVERFLOW;
}

// Splits `text` at separators into `parts`, applying "." and ".." (which
// never climbs above the root).
bool collectComponents(const char* text, Component* parts, int* count) {
  while (*text != '\0') {
    while (isSeparator(*text)) ++text;
    const char* start = text;
    while (*text != '\0' && !isSeparator(*text)) ++text;
    std::size_t length = static_cast<std::size_t>(text - start);
    if (length == 0 || (length == 1 && start[0] == '.')) continue;
    if (length == 2 && start[0] == '.' && start[1] == '.') {
      if (*count > 0) --*count;
      continue;
    }
    if (*count == kMaxComponents) return false;
    parts[(*count)++] = Component{start, length};
  }
  return true;
}

// Appends "/name" to `path`, where name is the entry of the directory `path`
// that matches `part`: an exact match, else the first case-insensitive match
// in byte order. Returns false when no entry matches. `useKept` lets a listing
// of the directory kept from an earlier miss answer. `isFolder` tells whether
// the entry was seen to be a folder itself; false when that is unknown.
bool appendMatch(char* path, std::size_t* used, const Component& part, bool useKept,
                 bool* isFolder) {
  *isFolder = false;
  std::size_t base = *used;
  if (!append(path, used, "/", 1) || !append(path, used, part.text, part.length)) return false;
  if (isThere(path, isFolder)) return true;

  // The name in capitals, as emulators store DOS names, is the first of all
  // its case-insensitive matches in byte order (a capital sorts before its
  // small letter): when it exists in a directory that could be listed, no
  // listing is needed.
  for (std::size_t i = base + 1; i < *used; ++i) {
    path[i] = ::text::asciiUpper(path[i]);
  }
  bool capitalsFolder = false;
  const bool inCapitals = isThere(path, &capitalsFolder);
  path[base] = '\0';
  if (inCapitals && access(base == 0 ? "/" : path, R_OK) == 0) {
    path[base] = '/';
    *isFolder = capitalsFolder;
    return true;
  }

  char best[NAME_MAX + 1];
  bool found = findNameIgnoringCase(base == 0 ? "/" : path, part.text, part.length, useKept, best);
  *used = base;
  if (!found) {
    append(path, used, "/", 1);
    append(path, used, part.text, part.length);
    return false;
  }
  return append(path, used, "/", 1) && append(path, used, best, std::strlen(best));
}

// After a failed lookup: the components from `from` on appended as written,
// so that a line naming the path names all of it.
void appendRest(char* path, std::size_t* used, const Component* parts, int from, int count) {
  for (int i = from; i < count; ++i) {
    if (!append(path, used, "/", 1) || !append(path, used, parts[i].text, parts[i].length)) return;
  }
}

bool isDirectory(const char* path) {
  struct stat info;
  return stat(path[0] == '\0' ? "/" : path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Looked up on every call: it is needed only when a file or directory is
// opened, never per record. A relative value names a folder from where it was
// first found (the directory the run started in), whatever is current later.
const char* driveFolder() {
  const char* setting = driveSetting();
  bool relative = setting[0] != '/';
  if (relative && std::strcmp(setting, resolvedRelativeSetting) == 0) return driveRoot;
  resolvedRelativeSetting[0] = '\0';
  char resolved[PATH_MAX];
  bool found = resolveDriveFolder(setting, resolved);
  const char* root = found ? resolved : setting;
  if (relative && found && std::strlen(setting) < kHostPathRoom) {
    std::strcpy(resolvedRelativeSetting, setting);
  }
  std::size_t length = std::strlen(root);
  while (length > 0 && root[length - 1] == '/') --length;
  if (length >= kHostPathRoom) length = 0;
  std::memcpy(driveRoot, root, length);
  driveRoot[length] = '\0';
  return driveRoot;
}

std::uint16_t translateDosPath(const char* dosPath, PathUse use, char* hostPath, bool fresh) {
  static Component parts[kMaxComponents];
  static char currentDirectory[kHostPathRoom];
  int count = 0;

  const char* root = driveFolder();
  std::size_t rootLength = std::strlen(root);

  const char* text = dosPath;
  if (::text::isAsciiLetter(text[0]) && text[1] == ':') {
    text += 2;
  }
  // A relative path starts from the DOS current directory: the process's own
  // when it lies inside the drive folder, else the drive's root.
  if (!isSeparator(text[0]) && getcwd(currentDirectory, sizeof currentDirectory) != nullptr &&
      std::strncmp(currentDirectory, root, rootLength) == 0 &&
      (currentDirectory[rootLength] == '/' || currentDirectory[rootLength] == '\0')) {
    if (!collectComponents(currentDirectory + rootLength, parts, &count)) return kDosPathNotFound;
  }
  if (!collectComponents(text, parts, &count)) return kDosPathNotFound;

  std::size_t used = 0;
  hostPath[0] = '\0';
  if (!append(hostPath, &used, root, rootLength)) return kDosPathNotFound;
  for (int i = 0; i < count; ++i) {
    bool last = i == count - 1;
    // A file about to be created is looked for afresh: the program's own
    // files come and go in their directories.
    bool isFolder = false;
    bool found = appendMatch(hostPath, &used, parts[i],
                             !fresh && !(last && use == PathUse::kNewFile), &isFolder);
    if (!last || use == PathUse::kDirectory) {
      if (!found || !(isFolder || isDirectory(hostPath))) {
        appendRest(hostPath, &used, parts, i + 1, count);
        return kDosPathNotFound;
      }
    } else if (!found && use == PathUse::kExistingFile) {
      return kDosFileNotFound;
    }
  }
  if (used == 0) append(hostPath, &used, "/", 1);
  return 0;
}

void describeHostPath(const char* dosPath, char* hostPath) {
  static char translated[kHostPathRoom];
  translateDosPath(dosPath, PathUse::kNewFile, translated);
  hostPath[0] = '\0';
  std::size_t used = 0;
  // A drive folder that could not be found is named as set: relative to the
  // directory the run started in, which is still current when it is named.
  if (translated[0] != '/' && getcwd(hostPath, kHostPathRoom) != nullptr) {
    used = std::strlen(hostPath);
    if (used > 0 && hostPath[used - 1] != '/') append(hostPath, &used, "/", 1);
  }
  append(hostPath, &used, translated, std::strlen(translated));
}

DriveFolder checkDriveFolder(const char** setting, char* absolute) {
  const char* value = std::getenv("TALLYUP_DRIVE");
  *setting = value == nullptr ? "" : value;
  absolute[0] = '\0';
  std::size_t used = 0;
  if (value == nullptr || value[0] == '\0') return DriveFolder::kFolder;
  if (value[0] != '/' && getcwd(absolute, kHostPathRoom) != nullptr) {
    used = std::strlen(absolute);
    if (used > 0 && absolute[used - 1] != '/') append(absolute, &used, "/", 1);
  }
  append(absolute, &used, value, std::strlen(value));
  struct stat info;
  if (stat(value, &info) != 0)
    return errno == ENOTDIR ? DriveFolder::kNotAFolder : DriveFolder::kMissing;
  return S_ISDIR(info.st_mode) ? DriveFolder::kFolder : DriveFolder::kNotAFolder;
}

}  // namespace platform
