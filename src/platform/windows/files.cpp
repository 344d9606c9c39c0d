// Reading the host's record files: open for read and write as DOS does,
// positioned reads, length, close. Paths are used as they are: rooted on the
// current drive, and case-insensitive, by Windows's own rules.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/windows_errors.h"
#include "platform/windows/windows_text.h"

namespace platform {

std::uint16_t openExisting(const char* dosPath, Handle* handle) {
  static wchar_t widePath[kHostPathRoom];
  *handle = kNoHandle;
  if (!dosPathToWide(dosPath, widePath, kHostPathRoom)) return kDosPathNotFound;
  // Read and write access, as DOS open mode 2 asks: a directory and a
  // read-only file refuse it with 5.
  HANDLE file =
      CreateFileW(widePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastDosError(Transfer::kNone);
  // A device such as NUL or a pipe is no record file; and a read-only file
  // is refused even where the host would let this user write it (wine's root).
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    CloseHandle(file);
    return kDosAccessDenied;
  }
  *handle = reinterpret_cast<Handle>(file);
  return 0;
}

std::uint16_t fileLength(Handle handle, std::int64_t* length) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle), &size)) {
    return lastDosError(Transfer::kNone);
  }
  *length = size.QuadPart;
  return 0;
}

std::uint16_t readAt(Handle handle, std::int64_t offset, void* buffer, std::uint32_t count,
                     std::uint32_t* got) {
  *got = 0;
  if (offset < 0) return kDosShortRead;
  // A read of a block goes on after a short read until the count or the end
  // of the file, so that a record is never split by the host.
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (*got < count) {
    const std::uint64_t at = static_cast<std::uint64_t>(offset) + *got;
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD read = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle), bytes + *got, count - *got, &read, &where)) {
      // A read at or past the end is a short read, not an error.
      if (GetLastError() == ERROR_HANDLE_EOF) return 0;
      return lastDosError(Transfer::kRead);
    }
    if (read == 0) return 0;
    *got += read;
  }
  return 0;
}

std::uint16_t closeHandle(Handle handle) {
  if (!CloseHandle(reinterpret_cast<HANDLE>(handle))) return lastDosError(Transfer::kNone);
  return 0;
}

}  // namespace platform
