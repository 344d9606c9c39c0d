// The lock that serialises the runs on one board: a named kernel mutex whose
// name comes from the identity of one of the board's folders (its volume's
// serial number and its file id), so two paths to one board meet on it. A
// mutex is the process's until it ends: when its holder dies Windows marks it
// abandoned and hands it to the next waiter. It leaves no file anywhere.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwchar>

#include "platform/platform.h"
#include "platform/windows/drive_path.h"

namespace platform {
namespace {

HANDLE boardMutex = nullptr;  // the open mutex while the lock is tried or held
bool held = false;

// The folder's identity, as the mutex's name without its namespace; kHeld
// when it is known, kNoFolder when there is no such folder, kUnknown when it
// cannot be told.
BoardLock folderIdentity(const char* dosFolder, wchar_t* name, std::size_t room) {
  static wchar_t widePath[kHostPathRoom];
  if (!dosPathToHost(dosFolder, widePath, kHostPathRoom)) return BoardLock::kNoFolder;
  HANDLE folder = CreateFileW(widePath, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? BoardLock::kNoFolder
                                                                          : BoardLock::kUnknown;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(folder, &info) != 0 &&
               (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(folder);
  if (!known) return BoardLock::kNoFolder;
  std::swprintf(name, room, L"tallyup-board-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  return BoardLock::kHeld;
}

// The mutex in the machine-wide namespace, so runs in other sessions meet it;
// where this account may not make one there, in the session's own.
HANDLE openMutex(const wchar_t* identity) {
  static wchar_t name[96];
  std::swprintf(name, 96, L"Global\\%ls", identity);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (mutex != nullptr) return mutex;
  std::swprintf(name, 96, L"Local\\%ls", identity);
  return CreateMutexW(nullptr, FALSE, name);
}

}  // namespace

BoardLock tryLockBoard(const char* dosFolder) {
  if (held) return BoardLock::kHeld;
  if (boardMutex == nullptr) {
    wchar_t identity[64];
    BoardLock identified = folderIdentity(dosFolder, identity, 64);
    if (identified != BoardLock::kHeld) return identified;
    boardMutex = openMutex(identity);
    if (boardMutex == nullptr) return BoardLock::kUnknown;
  }
  switch (WaitForSingleObject(boardMutex, 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its holder died: the lock is this run's now
      held = true;
      return BoardLock::kHeld;
    case WAIT_TIMEOUT:
      return BoardLock::kBusy;
    default:
      CloseHandle(boardMutex);
      boardMutex = nullptr;
      return BoardLock::kUnknown;
  }
}

LockRefusal boardLockRefusal() { return {kDosOk, ""}; }

// A kernel object, not a file: the lines name the board's folder instead.
const char* boardLockPath() { return ""; }

void releaseBoardLock() {
  if (boardMutex == nullptr) return;
  if (held) ReleaseMutex(boardMutex);
  CloseHandle(boardMutex);
  boardMutex = nullptr;
  held = false;
}

}  // namespace platform
