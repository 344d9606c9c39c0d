// The current directory: saved, changed to a DOS path, restored. The saved
// path is the host's, kept in UTF-8.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/windows/drive_path.h"
#include "platform/windows/windows_errors.h"
#include "platform/windows/windows_text.h"

namespace platform {
namespace {

wchar_t widePath[kHostPathRoom];

// Makes a directory current; a missing one is a missing path, as on DOS.
std::uint16_t enter(const wchar_t* path) {
  if (SetCurrentDirectoryW(path)) return kDosOk;
  DWORD code = GetLastError();
  return code == ERROR_FILE_NOT_FOUND ? kDosPathNotFound
                                      : dosErrorFromWindows(code, Transfer::kNone);
}

}  // namespace

void saveCurrentDirectory(SavedDirectory* saved) {
  DWORD length = GetCurrentDirectoryW(kHostPathRoom, widePath);
  if (length == 0 || length >= kHostPathRoom ||
      !wideToUtf8(widePath, saved->hostPath, sizeof saved->hostPath)) {
    // The drive folder, or without one the root of the current drive.
    const wchar_t* folder = driveFolderPath();
    if (folder == nullptr || !wideToUtf8(folder, saved->hostPath, sizeof saved->hostPath)) {
      std::strcpy(saved->hostPath, "\\");
    }
  }
}

std::uint16_t restoreDirectory(const SavedDirectory* saved) {
  if (!utf8ToWide(saved->hostPath, widePath, kHostPathRoom)) return kDosPathNotFound;
  return enter(widePath);
}

std::uint16_t changeDirectory(const char* dosPath) {
  if (!dosPathToHost(dosPath, widePath, kHostPathRoom)) return kDosPathNotFound;
  return enter(widePath);
}

}  // namespace platform
