// Translation of DOS paths onto the host folder that plays the current drive.
#pragma once

#include <cstdint>

namespace platform {

/// What the translated path will be used for: it decides what a missing last
/// component means.
enum class PathUse {
  kExistingFile,  ///< the file must exist: a missing one is 2
  kNewFile,       ///< a missing file is named as written
  kDirectory,     ///< every component must be a directory: a missing one is 3
};

/// Translates a DOS path into a host path below the drive folder, looking up
/// each component case-insensitively. `hostPath` has kHostPathRoom bytes.
/// Returns 0, or 3 for a missing or non-directory component on the way
/// (2 for a missing last component of an existing file). With `fresh`, no
/// kept listing answers: every directory is read as it is now.
std::uint16_t translateDosPath(const char* dosPath, PathUse use, char* hostPath,
                               bool fresh = false);

/// The host folder that plays the current drive, without a trailing slash
/// ("" for the host's root).
const char* driveFolder();

}  // namespace platform
