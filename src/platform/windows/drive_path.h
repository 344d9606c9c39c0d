// Where a DOS path lies on Windows. With TALLYUP_DRIVE set, below the folder
// it names, as on Linux: a drive letter in the path names that folder, a
// relative path starts from the current directory when it lies inside the
// folder (else from the folder itself), and ".." never climbs out of it.
// Unset, the path stands as it is, on the current drive.
#pragma once

#include <cstddef>

namespace platform {

/// The host path of a DOS path, as UTF-16 for the host's file API, in `host`
/// (`room` characters, the end zero included); false when it does not fit.
bool dosPathToHost(const char* dosPath, wchar_t* host, std::size_t room);

/// The drive folder, absolute, as TALLYUP_DRIVE names it now ("C:\BBS\DRIVE_C",
/// "C:\" for a drive's root); nullptr when TALLYUP_DRIVE is unset or empty.
const wchar_t* driveFolderPath();

}  // namespace platform
