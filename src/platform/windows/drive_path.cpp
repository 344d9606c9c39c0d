#include "platform/windows/drive_path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/dos_path_rule.h"
#include "platform/platform.h"
#include "platform/windows/drive_setting.h"
#include "platform/windows/windows_text.h"

namespace platform {
namespace {

wchar_t setting[kHostPathRoom];
bool driveOpened = false;
bool driveSet = false;
wchar_t root[kHostPathRoom];      // the drive folder, no separator at its end
wchar_t rootPath[kHostPathRoom];  // the same as a path of its own ("C:\" for "C:")
wchar_t dosWide[kHostPathRoom];
wchar_t current[kHostPathRoom];
PathParts<wchar_t> parts;

bool samePrefixIgnoringCase(const wchar_t* a, const wchar_t* b, std::size_t length) {
  return _wcsnicmp(a, b, length) == 0;
}

// The drive folder without a separator at its end; nullptr when unset.
const wchar_t* driveRoot() {
  if (!driveOpened) openDrive();
  return driveSet ? root : nullptr;
}

// The part of the current directory below the drive folder, or nullptr when
// it lies outside it. Windows compares paths without regard to case.
const wchar_t* currentBelowRoot() {
  DWORD length = GetCurrentDirectoryW(kHostPathRoom, current);
  if (length == 0 || length >= kHostPathRoom) return nullptr;
  return belowFolder(current, root, std::wcslen(root), isDosSeparator<wchar_t>,
                     samePrefixIgnoringCase);
}

}  // namespace

// A relative setting names a folder from where it was first found (the
// directory the run started in), whatever is current later.
void openDrive() {
  driveOpened = true;
  driveSet = driveSettingWide(setting, kHostPathRoom);
  if (!driveSet) return;
  // A setting that cannot be made absolute is used as it stands, so that the
  // paths below it are simply not found.
  if (!absoluteDriveFolder(setting, root, kHostPathRoom)) std::wcscpy(root, setting);
  std::size_t length = std::wcslen(root);
  std::wcscpy(rootPath, root);
  if (length > 0 && root[length - 1] == L':') std::wcscpy(rootPath + length, L"\\");
}

// Windows finds a name whatever its case: no lookup meets twins.
bool meetsCaseTwins(const char*) { return false; }

const wchar_t* driveFolderPath() { return driveRoot() == nullptr ? nullptr : rootPath; }

bool dosPathToHost(const char* dosPath, wchar_t* host, std::size_t room) {
  const wchar_t* folder = driveRoot();
  if (folder == nullptr) return dosPathToWide(dosPath, host, room);
  if (!dosPathToWide(dosPath, dosWide, kHostPathRoom)) return false;
  if (!splitDosPath(dosWide, isDosSeparator<wchar_t>, currentBelowRoot, TrailingDots::kDropped,
                    &parts)) {
    return false;
  }
  std::size_t used = std::wcslen(folder);
  if (used + 2 > room) return false;
  std::memcpy(host, folder, used * sizeof(wchar_t));
  for (int i = 0; i < parts.count; ++i) {
    const PathPart<wchar_t>& part = parts.part[i];
    if (used + 1 + part.length + 1 > room) return false;
    host[used++] = L'\\';
    std::memcpy(host + used, part.text, part.length * sizeof(wchar_t));
    used += part.length;
  }
  if (parts.count == 0) host[used++] = L'\\';
  host[used] = L'\0';
  return true;
}

}  // namespace platform
