#include "platform/posix/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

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

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameIgnoringCase(const char* name, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (name[i] == '\0' || foldCase(name[i]) != foldCase(text[i])) return false;
  }
  return name[length] == '\0';
}

bool append(char* path, std::size_t* used, const char* text, std::size_t length) {
  if (*used + length + 1 >= kHostPathRoom) return false;
  std::memcpy(path + *used, text, length);
  *used += length;
  path[*used] = '\0';
  return true;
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
// in byte order. Returns false when no entry matches.
bool appendMatch(char* path, std::size_t* used, const Component& part) {
  std::size_t base = *used;
  if (!append(path, used, "/", 1) || !append(path, used, part.text, part.length)) return false;
  struct stat info;
  if (lstat(path, &info) == 0) return true;

  path[base] = '\0';
  DIR* dir = opendir(base == 0 ? "/" : path);
  *used = base;
  if (dir == nullptr) return false;
  char best[NAME_MAX + 1] = "";
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    if (!sameIgnoringCase(entry->d_name, part.text, part.length)) continue;
    if (!found || std::strcmp(entry->d_name, best) < 0) {
      std::strcpy(best, entry->d_name);
      found = true;
    }
  }
  closedir(dir);
  if (!found) {
    append(path, used, "/", 1);
    append(path, used, part.text, part.length);
    return false;
  }
  return append(path, used, "/", 1) && append(path, used, best, std::strlen(best));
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
  const char* setting = std::getenv("TALLYUP_DRIVE");
  if (setting == nullptr || setting[0] == '\0') setting = "/";
  bool relative = setting[0] != '/';
  if (relative && std::strcmp(setting, resolvedRelativeSetting) == 0) return driveRoot;
  resolvedRelativeSetting[0] = '\0';
  char resolved[PATH_MAX];
  bool found = realpath(setting, resolved) != nullptr;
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

std::uint16_t translateDosPath(const char* dosPath, PathUse use, char* hostPath) {
  static Component parts[kMaxComponents];
  static char currentDirectory[kHostPathRoom];
  int count = 0;

  const char* root = driveFolder();
  std::size_t rootLength = std::strlen(root);

  const char* text = dosPath;
  if (((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
      text[1] == ':') {
    text += 2;
  }
  // A relative path starts from the DOS current directory: the process's own
  // when it lies inside the drive folder, else the drive's root.
  if (!isSeparator(text[0]) && getcwd(currentDirectory, sizeof currentDirectory) != nullptr &&
      std::strncmp(currentDirectory, root, rootLength) == 0 &&
      (currentDirectory[rootLength] == '/' || currentDirectory[rootLength] == '\0')) {
    if (!collectComponents(currentDirectory + rootLength, parts, &count)) return 3;
  }
  if (!collectComponents(text, parts, &count)) return 3;

  std::size_t used = 0;
  hostPath[0] = '\0';
  if (!append(hostPath, &used, root, rootLength)) return 3;
  for (int i = 0; i < count; ++i) {
    bool last = i == count - 1;
    bool found = appendMatch(hostPath, &used, parts[i]);
    if (!last || use == PathUse::kDirectory) {
      if (!found || !isDirectory(hostPath)) return 3;
    } else if (!found && use == PathUse::kExistingFile) {
      return 2;
    }
  }
  if (used == 0) append(hostPath, &used, "/", 1);
  return 0;
}

}  // namespace platform
