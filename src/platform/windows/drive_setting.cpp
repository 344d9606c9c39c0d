/*
 * Fetches the drive folder's raw setting from the environment, then resolves it to a full path.
 */
#include "platform/windows/drive_setting.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

bool driveSettingWide(wchar_t* setting, std::size_t room) {
  DWORD length = GetEnvironmentVariableW(L"TALLYUP_DRIVE", setting, static_cast<DWORD>(room));
  // For a value too long, Windows returns the size needed, so length exceeds room.
  return length > 0 && length < room;
}

bool absoluteDriveFolder(const wchar_t* setting, wchar_t* folder, std::size_t room) {
  DWORD length = GetFullPathNameW(setting, static_cast<DWORD>(room), folder, nullptr);
  if (length == 0 || length >= room) return false;
  while (length > 0 && (folder[length - 1] == L'\\' || folder[length - 1] == L'/')) --length;
  // "C:\" arrives with length 3 and is cut at 2.
  folder[length] = L'\0';
  return length > 0;
}

}  // namespace platform
