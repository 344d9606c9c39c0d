// The DOS-path rule both hosts translate by, templated on the character type
// of the host's names: "\" and "/" both separate components, a leading drive
// letter and colon names the drive whatever the letter, a rooted path starts
// at the drive folder and a relative one at the DOS current directory (the
// host's current directory when it lies inside the drive folder, else the
// drive folder), and "." and ".." apply component by component, ".." never
// climbing above the drive folder. What is left is the list of components
// below the drive folder; each host looks them up by its own means.
#pragma once

#include <cstddef>

#include "text/ascii_case.h"

namespace platform {

/// Most components a DOS path can name below the drive folder.
inline constexpr int kMaxPathParts = 256;

/// One component, pointing into the text it was split from.
template <typename Char>
struct PathPart {
  const Char* text = nullptr;
  std::size_t length = 0;
};

/// The components of a path below the drive folder, outermost first. Every
/// member has its initial value, so that a static one needs no guard.
template <typename Char>
struct PathParts {
  PathPart<Char> part[kMaxPathParts];
  int count = 0;
};

/// How a host takes a component: whether a name's trailing dots and blanks go,
/// as both DOS and Windows drop them, so that no name becomes "." or ".." on
/// its way to the host.
enum class TrailingDots { kKept, kDropped };

/// True for either DOS separator.
template <typename Char>
bool isDosSeparator(Char c) {
  return c == '\\' || c == '/';
}

/// Splits `path` at the separators `isSeparator` tells into `parts`, after
/// those already there, applying "." and "..". False when there are more than
/// kMaxPathParts components.
template <typename Char, typename Separator>
bool collectPathParts(const Char* path, Separator isSeparator, TrailingDots dots,
                      PathParts<Char>* parts) {
  while (*path != 0) {
    while (isSeparator(*path)) ++path;
    const Char* start = path;
    while (*path != 0 && !isSeparator(*path)) ++path;
    std::size_t length = static_cast<std::size_t>(path - start);
    if (length == 2 && start[0] == '.' && start[1] == '.') {
      if (parts->count > 0) --parts->count;
      continue;
    }
    if (dots == TrailingDots::kDropped) {
      while (length > 0 && (start[length - 1] == '.' || start[length - 1] == ' ')) --length;
    }
    if (length == 0 || (length == 1 && start[0] == '.')) continue;
    if (parts->count == kMaxPathParts) return false;
    parts->part[parts->count++] = PathPart<Char>{start, length};
  }
  return true;
}

/// What of the host path `path` lies below `folder` (`folderLength`
/// characters, no separator at its end): the rest, starting at a separator or
/// empty for the folder itself; nullptr when it lies outside. `samePrefix`
/// compares the first characters by the host's rule for names.
template <typename Char, typename Separator, typename SamePrefix>
const Char* belowFolder(const Char* path, const Char* folder, std::size_t folderLength,
                        Separator isSeparator, SamePrefix samePrefix) {
  for (std::size_t i = 0; i < folderLength; ++i) {
    if (path[i] == 0) return nullptr;
  }
  if (!samePrefix(path, folder, folderLength)) return nullptr;
  const Char* rest = path + folderLength;
  return *rest == 0 || isSeparator(*rest) ? rest : nullptr;
}

/// The components a DOS path names below the drive folder. A relative path
/// starts from `currentBelowDrive()`, the host's current directory below the
/// drive folder in the host's own separators (nullptr when it lies outside or
/// is unknown), asked for only when the path is relative. False when the path
/// has too many components.
template <typename Char, typename HostSeparator, typename CurrentBelowDrive>
bool splitDosPath(const Char* dosPath, HostSeparator isHostSeparator,
                  CurrentBelowDrive currentBelowDrive, TrailingDots dots, PathParts<Char>* parts) {
  parts->count = 0;
  const Char* rest = dosPath;
  if (text::isAsciiLetter(rest[0]) && rest[1] == ':') rest += 2;
  if (!isDosSeparator(rest[0])) {
    const Char* current = currentBelowDrive();
    if (current != nullptr && !collectPathParts(current, isHostSeparator, dots, parts)) {
      return false;
    }
  }
  return collectPathParts(rest, isDosSeparator<Char>, dots, parts);
}

}  // namespace platform
