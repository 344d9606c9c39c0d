// TALLYUP_DRIVE on Windows, the host folder that plays the current drive,
// read with one rule by tallyup.exe and by tallyup-dosbox.exe.
#pragma once

#include <cstddef>

namespace platform {

/// TALLYUP_DRIVE as set, in `setting` (`room` characters, the end zero
/// included); false when it is unset, empty or does not fit.
bool driveSettingWide(wchar_t* setting, std::size_t room);

/// The absolute path of the folder a drive setting names, in `folder` (`room`
/// characters), without a separator at its end: "C:\BBS\DRIVE_C", or "C:" for
/// the root of a drive. A relative setting is taken from the current
/// directory. False when the path cannot be made absolute.
bool absoluteDriveFolder(const wchar_t* setting, wchar_t* folder, std::size_t room);

}  // namespace platform
