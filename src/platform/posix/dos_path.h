// Translation of DOS paths onto the host folder that plays the current drive,
// held open for the run: every DOS path is looked up from it.
#pragma once

#include <cstdint>

namespace platform {

/// What the translated path will be used for: it decides what a missing last
/// component means.
enum class PathUse {
  kExistingFile,  ///< the file must exist: a missing one is kDosFileNotFound
  kNewFile,       ///< a missing file is named as written
  kDirectory,     ///< every component must be a directory: a missing one is kDosPathNotFound
};

/// Translates a DOS path into a host path from the drive folder (held open as
/// driveHandle(); "." for the drive folder itself), looking up each component
/// case-insensitively. `hostPath` has kHostPathRoom bytes. Returns kDosOk,
/// kDosPathNotFound for a missing or non-directory component on the way,
/// kDosFileNotFound for a missing last component of an existing file, or
/// kDosCaseTwins for a component that matches more than one name (the pair
/// then told by describeCaseTwins). With `fresh`, no kept listing answers:
/// every directory is read as it is now.
std::uint16_t translateDosPath(const char* dosPath, PathUse use, char* hostPath,
                               bool fresh = false);

/// The drive folder, held open for lookups only (no reading of its own), as
/// found at openDrive; -1 when it could not be opened, and every lookup
/// misses.
int driveHandle();

/// The pair of names differing only in case that the last lookup to meet
/// them found, as paths from the drive folder, the first in byte order first.
void lastCaseTwins(const char** first, const char** second);

/// The drive folder's absolute path as resolved at openDrive, without a
/// trailing slash ("" for the host's root; the setting as it stands when it
/// could not be resolved).
const char* driveFolder();

}  // namespace platform
