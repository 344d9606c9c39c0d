#include "platform/windows/drive_path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/platform.h"
#include "platform/windows/drive_setting.h"
#include "platform/windows/windows_text.h"
#include "text/ascii_case.h"

namespace platform {
namespace {

constexpr int kMaxComponents = 256;

struct Component {
  const wchar_t* text;
  std::size_t length;
};

wchar_t setting[kHostPathRoom];
wchar_t resolvedSetting[kHostPathRoom];  // the setting `root` was made from ("" for none)
wchar_t root[kHostPathRoom];             // the drive folder, no separator at its end
wchar_t rootPath[kHostPathRoom];         // the same as a path of its own ("C:\" for "C:")
wchar_t dosWide[kHostPathRoom];
wchar_t current[kHostPathRoom];
Component parts[kMaxComponents];

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The drive folder without a separator at its end; nullptr when unset. A
// relative setting names a folder from where it was first found (the
// directory the run started in), whatever is current later.
const wchar_t* driveRoot() {
  if (!driveSettingWide(setting, kHostPathRoom)) return nullptr;
  if (std::wcscmp(setting, resolvedSetting) == 0) return root;
  // A setting that cannot be made absolute is used as it stands, so that the
  // paths below it are simply not found.
  if (!absoluteDriveFolder(setting, root, kHostPathRoom)) std::wcscpy(root, setting);
  std::wcscpy(resolvedSetting, setting);
  std::size_t length = std::wcslen(root);
  std::wcscpy(rootPath, root);
  if (length > 0 && root[length - 1] == L':') std::wcscpy(rootPath + length, L"\\");
  return root;
}

// Splits `text` at separators into `parts`, applying "." and ".." (which
// never climbs above the drive folder). A name's trailing dots and blanks are
// dropped, as both DOS and Windows drop them, so that no name becomes "." or
// ".." on its way to the host.
bool collectComponents(const wchar_t* text, int* count) {
  while (*text != L'\0') {
    while (isSeparator(*text)) ++text;
    const wchar_t* start = text;
    while (*text != L'\0' && !isSeparator(*text)) ++text;
    std::size_t length = static_cast<std::size_t>(text - start);
    if (length == 2 && start[0] == L'.' && start[1] == L'.') {
      if (*count > 0) --*count;
      continue;
    }
    while (length > 0 && (start[length - 1] == L'.' || start[length - 1] == L' ')) --length;
    if (length == 0) continue;
    if (*count == kMaxComponents) return false;
    parts[(*count)++] = Component{start, length};
  }
  return true;
}

// The part of the current directory below the drive folder, or nullptr when
// it lies outside it. Windows compares paths without regard to case.
const wchar_t* currentBelowRoot(const wchar_t* folder) {
  DWORD length = GetCurrentDirectoryW(kHostPathRoom, current);
  if (length == 0 || length >= kHostPathRoom) return nullptr;
  std::size_t rootLength = std::wcslen(folder);
  if (_wcsnicmp(current, folder, rootLength) != 0) return nullptr;
  if (current[rootLength] != L'\0' && !isSeparator(current[rootLength])) return nullptr;
  return current + rootLength;
}

}  // namespace

const wchar_t* driveFolderPath() { return driveRoot() == nullptr ? nullptr : rootPath; }

bool dosPathToHost(const char* dosPath, wchar_t* host, std::size_t room) {
  const wchar_t* folder = driveRoot();
  if (folder == nullptr) return dosPathToWide(dosPath, host, room);
  if (!dosPathToWide(dosPath, dosWide, kHostPathRoom)) return false;

  const wchar_t* text = dosWide;
  if (::text::isAsciiLetter(text[0]) && text[1] == L':') {
    text += 2;
  }
  int count = 0;
  if (!isSeparator(text[0])) {
    const wchar_t* below = currentBelowRoot(folder);
    if (below != nullptr && !collectComponents(below, &count)) return false;
  }
  if (!collectComponents(text, &count)) return false;

  std::size_t used = std::wcslen(folder);
  if (used + 2 > room) return false;
  std::memcpy(host, folder, used * sizeof(wchar_t));
  for (int i = 0; i < count; ++i) {
    if (used + 1 + parts[i].length + 1 > room) return false;
    host[used++] = L'\\';
    std::memcpy(host + used, parts[i].text, parts[i].length * sizeof(wchar_t));
    used += parts[i].length;
  }
  if (count == 0) host[used++] = L'\\';
  host[used] = L'\0';
  return true;
}

}  // namespace platform
