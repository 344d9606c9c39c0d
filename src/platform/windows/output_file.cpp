// Writing an output file without ever leaving a half-written one behind: the
// bytes go to a temporary beside the file, which replaces it at the end and
// takes over what the file was (security, attributes). The temporary's name is
// this process's own ("<file>.<pid>-<count>.tallyup-tmp"); temporaries of
// ended processes are removed before a new one is made.
// Where a replace could not keep the file what it was (it has other hard
// links, or no new file may be made in its directory) the file is written in
// place instead; its bytes are then kept until the close and written over the
// old ones at once, the old end cut after them, while a console event that
// ends the run waits, so it is never left cut short. The paths kept in
// OutputFile are UTF-8.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/platform.h"
#include "platform/temporary_name.h"
#include "platform/windows/drive_path.h"
#include "platform/windows/outside_signals.h"
#include "platform/windows/windows_errors.h"
#include "platform/windows/windows_text.h"

namespace platform {
namespace {

// The attributes a replacing file carries over from the one it replaces.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

wchar_t finalWide[kHostPathRoom];
wchar_t tempWide[kHostPathRoom];
wchar_t searchWide[kHostPathRoom];

unsigned temporariesNamed = 0;  // the count in this process's temporaries' names

// The temporaries' suffix as the host's wide names take it.
struct WideSuffix {
  wchar_t text[sizeof kTemporarySuffix];
};
constexpr WideSuffix kWideSuffix = [] {
  WideSuffix wide{};
  for (std::size_t i = 0; i < sizeof kTemporarySuffix; ++i) wide.text[i] = kTemporarySuffix[i];
  return wide;
}();

// Process ids are a 32-bit DWORD: ten digits hold every one.
constexpr int kOwnerDigits = 10;

bool processAlive(long long owner) {
  if (owner > 0xFFFFFFFFLL) return false;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(owner));
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return alive;
}

// Removes the temporaries beside `final` that runs killed before they could
// remove them left behind.
void removeLeftTemporaries(const wchar_t* final) {
  std::size_t length = wcslen(final);
  if (length + 3 > kHostPathRoom) return;
  std::memcpy(searchWide, final, length * sizeof(wchar_t));
  std::memcpy(searchWide + length, L".*", 3 * sizeof(wchar_t));
  const wchar_t* slash = std::wcsrchr(final, L'\\');
  const wchar_t* base = slash == nullptr ? final : slash + 1;
  std::size_t folderLength = static_cast<std::size_t>(base - final);
  std::size_t baseLength = wcslen(base);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(searchWide, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    unsigned long count;
    if (_wcsnicmp(found.cFileName, base, baseLength) != 0) continue;
    long long owner =
        temporaryOwner(found.cFileName + baseLength, kOwnerDigits, /*ignoreCase=*/true, &count);
    if (owner < 0 ||
        temporaryInUse(owner, count, GetCurrentProcessId(), temporariesNamed, processAlive)) {
      continue;
    }
    std::size_t nameLength = wcslen(found.cFileName);
    if (folderLength + nameLength + 1 > kHostPathRoom) continue;
    std::memcpy(searchWide + folderLength, found.cFileName, (nameLength + 1) * sizeof(wchar_t));
    SetFileAttributesW(searchWide, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(searchWide);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// The temporary on disk now, for removeTemporariesNow on the thread of a
// console event: noted under the lock when it is created, dropped under it
// when it is renamed or removed. The event's handler takes the lock and never
// gives it back, so the main thread makes no new temporary after it.
SRWLOCK temporaryLock = SRWLOCK_INIT;
wchar_t liveTemporary[kHostPathRoom];
bool temporaryLive = false;

void dropTemporary() {
  AcquireSRWLockExclusive(&temporaryLock);
  temporaryLive = false;
  ReleaseSRWLockExclusive(&temporaryLock);
}

// What the existing file is, looked up through any symbolic link; `final`
// becomes the path of the file the link points to.
struct Existing {
  DWORD attributes;
  DWORD links;
};

std::uint16_t inspectExisting(wchar_t* final, Existing* existing) {
  HANDLE file = CreateFileW(final, FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastDosError(Transfer::kNone);
  BY_HANDLE_FILE_INFORMATION info;
  std::uint16_t error = kDosOk;
  if (!GetFileInformationByHandle(file, &info)) {
    error = lastDosError(Transfer::kNone);
  } else {
    existing->attributes = info.dwFileAttributes;
    existing->links = info.nNumberOfLinks;
    DWORD linkAttributes = GetFileAttributesW(final);
    if (linkAttributes != INVALID_FILE_ATTRIBUTES &&
        (linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      static wchar_t target[kHostPathRoom];
      DWORD length = GetFinalPathNameByHandleW(file, target, kHostPathRoom, FILE_NAME_NORMALIZED);
      if (length == 0 || length >= kHostPathRoom) {
        error = kDosPathNotFound;
      } else {
        std::memcpy(final, target, (length + 1) * sizeof(wchar_t));
      }
    }
  }
  CloseHandle(file);
  return error;
}

// Puts the temporary in the place of the final file. An earlier file is
// replaced the Windows way, which keeps its security, attributes and creation
// time; a new one is simply renamed into place.
bool putInPlace(bool durable) {
  if (GetFileAttributesW(finalWide) != INVALID_FILE_ATTRIBUTES) {
    return ReplaceFileW(finalWide, tempWide, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr) != 0;
  }
  return MoveFileExW(tempWide, finalWide, durable ? MOVEFILE_WRITE_THROUGH : 0) != 0;
}

// The one file written in place at a time: its new bytes until the close.
// Past the buffer's room they go straight to the file, the ending held.
constexpr std::uint32_t kInPlaceRoom = 65536;
unsigned char inPlaceBytes[kInPlaceRoom];
std::uint32_t inPlaceUsed = 0;
bool inPlaceStreaming = false;

std::uint16_t openInPlace(OutputFile* file) {
  file->inPlace = true;
  file->tempPath[0] = '\0';
  // Not cut at the open: the old bytes stay until the new ones are all there.
  HANDLE handle = CreateFileW(finalWide, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastDosError(Transfer::kNone);
  inPlaceUsed = 0;
  inPlaceStreaming = false;
  file->handle = reinterpret_cast<Handle>(handle);
  return kDosOk;
}

std::uint16_t writeAll(HANDLE handle, const void* bytes, std::uint32_t count) {
  DWORD written = 0;
  if (!WriteFile(handle, bytes, count, &written, nullptr)) return lastDosError(Transfer::kWrite);
  return written < count ? kDosShortWrite : kDosOk;
}

std::uint16_t writeInPlace(OutputFile* file, const void* bytes, std::uint32_t count) {
  HANDLE handle = reinterpret_cast<HANDLE>(file->handle);
  if (!inPlaceStreaming && count <= kInPlaceRoom - inPlaceUsed) {
    std::memcpy(inPlaceBytes + inPlaceUsed, bytes, count);
    inPlaceUsed += count;
    return kDosOk;
  }
  if (!inPlaceStreaming) {
    holdEnding();
    inPlaceStreaming = true;
    if (std::uint16_t error = writeAll(handle, inPlaceBytes, inPlaceUsed)) return error;
  }
  return writeAll(handle, bytes, count);
}

// The kept bytes over the old ones and the old end cut, the ending held.
std::uint16_t finishInPlace(OutputFile* file) {
  HANDLE handle = reinterpret_cast<HANDLE>(file->handle);
  if (!inPlaceStreaming) holdEnding();
  std::uint16_t error = inPlaceStreaming ? kDosOk : writeAll(handle, inPlaceBytes, inPlaceUsed);
  if (error == kDosOk && !SetEndOfFile(handle)) error = lastDosError(Transfer::kWrite);
  if (!CloseHandle(handle) && error == kDosOk) error = lastDosError(Transfer::kWrite);
  file->handle = kNoHandle;
  inPlaceStreaming = false;
  letEndingThrough();
  file->tempPath[0] = '\0';
  return error;
}

void startOutput(OutputFile* file) {
  file->handle = kNoHandle;
  file->inPlace = false;
  file->durable = true;
  file->tempPath[0] = '\0';
  file->finalPath[0] = '\0';
}

// Starts replacing the file at `finalWide`; where a replace could not keep the
// file what it was, it is written in place or, when `mayWriteInPlace` is
// false, refused with kDosAccessDenied.
std::uint16_t beginOutputAt(OutputFile* file, bool mayWriteInPlace) {
  Existing existing = {FILE_ATTRIBUTE_NORMAL, 1};
  bool exists = true;
  if (GetFileAttributesW(finalWide) == INVALID_FILE_ATTRIBUTES) {
    DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) return dosErrorFromWindows(code, Transfer::kNone);
    exists = false;
  } else if (std::uint16_t error = inspectExisting(finalWide, &existing)) {
    return error;
  }
  if (exists && (existing.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    return kDosAccessDenied;
  }
  if (!wideToUtf8(finalWide, file->finalPath, kHostPathRoom)) return kDosPathNotFound;

  int named = std::swprintf(tempWide, kHostPathRoom, L"%ls.%lu-%u%ls", finalWide,
                            static_cast<unsigned long>(GetCurrentProcessId()), temporariesNamed + 1,
                            kWideSuffix.text);
  if ((exists && existing.links > 1) || named <= 0) {
    return mayWriteInPlace ? openInPlace(file) : kDosAccessDenied;
  }
  removeLeftTemporaries(finalWide);
  ++temporariesNamed;
  DWORD attributes = exists ? (existing.attributes & kKeptAttributes) : 0;
  // Shared for delete only, so that a console event's handler can remove it
  // while the main thread still writes it.
  AcquireSRWLockExclusive(&temporaryLock);
  HANDLE handle = CreateFileW(tempWide, GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr);
  temporaryLive = handle != INVALID_HANDLE_VALUE;
  if (temporaryLive)
    std::memcpy(liveTemporary, tempWide, (static_cast<std::size_t>(named) + 1) * sizeof(wchar_t));
  ReleaseSRWLockExclusive(&temporaryLock);
  if (handle == INVALID_HANDLE_VALUE) {
    // No new file may be made beside it: write the file itself, as DOS does.
    if (mayWriteInPlace && GetLastError() == ERROR_ACCESS_DENIED) return openInPlace(file);
    return lastDosError(Transfer::kNone);
  }
  wideToUtf8(tempWide, file->tempPath, kHostPathRoom);
  file->handle = reinterpret_cast<Handle>(handle);
  return kDosOk;
}

}  // namespace

std::uint16_t beginOutput(const char* dosPath, OutputFile* file) {
  startOutput(file);
  if (!dosPathToHost(dosPath, finalWide, kHostPathRoom)) return kDosPathNotFound;
  return beginOutputAt(file, /*mayWriteInPlace=*/true);
}

std::uint16_t beginHostOutput(const char* hostFolder, const char* name, OutputFile* file) {
  startOutput(file);
  if (!utf8ToWide(hostFolder, finalWide, kHostPathRoom)) return kDosPathNotFound;
  std::size_t length = wcslen(finalWide);
  if (length > 0 && finalWide[length - 1] != L'\\' && finalWide[length - 1] != L'/') {
    if (length + 1 >= kHostPathRoom) return kDosPathNotFound;
    finalWide[length++] = L'\\';
  }
  if (!utf8ToWide(name, finalWide + length, kHostPathRoom - length)) return kDosPathNotFound;
  return beginOutputAt(file, /*mayWriteInPlace=*/false);
}

std::uint16_t beginPassingOutput(const char* dosPath, OutputFile* file) {
  std::uint16_t error = beginOutput(dosPath, file);
  file->durable = false;
  return error;
}

std::uint16_t writeOutput(OutputFile* file, const void* bytes, std::uint32_t count) {
  if (file->handle == kNoHandle) return kDosInvalidHandle;
  if (file->inPlace) return writeInPlace(file, bytes, count);
  DWORD written = 0;
  if (!WriteFile(reinterpret_cast<HANDLE>(file->handle), bytes, count, &written, nullptr)) {
    return lastDosError(Transfer::kWrite);
  }
  return written < count ? kDosShortWrite : kDosOk;
}

std::uint16_t finishOutput(OutputFile* file) {
  if (file->handle == kNoHandle) return kDosInvalidHandle;
  if (file->inPlace) return finishInPlace(file);
  HANDLE handle = reinterpret_cast<HANDLE>(file->handle);
  std::uint16_t error = kDosOk;
  if (!file->inPlace && file->durable && !FlushFileBuffers(handle))
    error = lastDosError(Transfer::kWrite);
  if (!CloseHandle(handle) && error == kDosOk) error = lastDosError(Transfer::kWrite);
  file->handle = kNoHandle;
  if (error == kDosOk && !file->inPlace) {
    if (!utf8ToWide(file->tempPath, tempWide, kHostPathRoom) ||
        !utf8ToWide(file->finalPath, finalWide, kHostPathRoom)) {
      error = kDosPathNotFound;
    } else {
      AcquireSRWLockExclusive(&temporaryLock);
      if (!putInPlace(file->durable)) {
        error = lastDosError(Transfer::kNone);
      } else {
        temporaryLive = false;
      }
      ReleaseSRWLockExclusive(&temporaryLock);
    }
  }
  if (error != kDosOk) {
    abandonOutput(file);
    return error;
  }
  file->tempPath[0] = '\0';
  return kDosOk;
}

void abandonOutput(OutputFile* file) {
  if (file->handle != kNoHandle) {
    CloseHandle(reinterpret_cast<HANDLE>(file->handle));
    file->handle = kNoHandle;
  }
  if (file->inPlace && inPlaceStreaming) {
    inPlaceStreaming = false;
    letEndingThrough();
  }
  if (!file->inPlace && file->tempPath[0] != '\0' &&
      utf8ToWide(file->tempPath, tempWide, kHostPathRoom)) {
    DeleteFileW(tempWide);
    dropTemporary();
  }
  file->tempPath[0] = '\0';
}

void removeTemporariesNow() {
  AcquireSRWLockExclusive(&temporaryLock);
  if (temporaryLive) DeleteFileW(liveTemporary);
}

}  // namespace platform
