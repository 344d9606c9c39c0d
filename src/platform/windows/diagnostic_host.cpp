// What the lines for standard error need of the host: whether standard error
// is the console the screen is drawn on, the write itself, a DOS path as the
// host names it, and whether TALLYUP_DRIVE names a folder.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/windows/drive_path.h"
#include "platform/windows/windows_text.h"
#include "platform/windows/write_all.h"

namespace platform {
namespace {

wchar_t wideDos[kHostPathRoom];
wchar_t wideFull[kHostPathRoom];
char settingText[kHostPathRoom];

// `wide` made absolute by the host's own rules, as UTF-8 into `path`.
void fullPathOf(const wchar_t* wide, char* path) {
  DWORD length = GetFullPathNameW(wide, kHostPathRoom, wideFull, nullptr);
  const wchar_t* named = length > 0 && length < kHostPathRoom ? wideFull : wide;
  if (!wideToUtf8(named, path, kHostPathRoom)) path[0] = '\0';
}

}  // namespace

// A console answers GetConsoleMode; a file, a pipe or nothing does not.
bool standardErrorIsScreen() {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode;
  return error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode) != 0;
}

void writeStandardError(const void* bytes, std::size_t count) {
  writeAll(GetStdHandle(STD_ERROR_HANDLE), bytes, count);
}

void describeHostPath(const char* dosPath, char* hostPath) {
  hostPath[0] = '\0';
  if (!dosPathToHost(dosPath, wideDos, kHostPathRoom)) return;
  fullPathOf(wideDos, hostPath);
}

// Windows finds a name whatever its case, so no lookup meets twins.
void describeCaseTwins(const char*, char* first, char* second) { first[0] = second[0] = '\0'; }

DriveFolder checkDriveFolder(const char** setting, char* absolute) {
  *setting = "";
  absolute[0] = '\0';
  DWORD length = GetEnvironmentVariableW(L"TALLYUP_DRIVE", wideDos, kHostPathRoom);
  if (length == 0 || length >= kHostPathRoom) return DriveFolder::kFolder;
  if (wideToUtf8(wideDos, settingText, sizeof settingText)) *setting = settingText;
  fullPathOf(wideDos, absolute);
  DWORD attributes = GetFileAttributesW(wideDos);
  if (attributes == INVALID_FILE_ATTRIBUTES) return DriveFolder::kMissing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? DriveFolder::kFolder
                                                      : DriveFolder::kNotAFolder;
}

}  // namespace platform
