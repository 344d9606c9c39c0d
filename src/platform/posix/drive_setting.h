// TALLYUP_DRIVE, the host folder that plays the current drive, read with one
// rule by tallyup and by tallyup-dosbox.
#pragma once

namespace platform {

/// TALLYUP_DRIVE as set, or "/" (the host's root) when it is unset or empty.
const char* driveSetting();

/// Resolves a drive setting to the absolute path of its folder, symbolic
/// links resolved, into `folder` (PATH_MAX bytes). False when no such folder
/// can be found; `folder` is then unchanged. A relative setting is resolved
/// from the current directory.
bool resolveDriveFolder(const char* setting, char* folder);

}  // namespace platform
