// Reading the host's record files: open for read and write as DOS does,
// reads at an offset, length, close. Paths reach the host through
// dosPathToHost (below TALLYUP_DRIVE when it is set), and their names are
// found whatever their case, by Windows's own rules.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/drive_path.h"
#include "platform/windows/windows_errors.h"
#include "platform/windows/windows_text.h"

namespace platform {
namespace {

// Where the last read left a handle's position (kNoHandle when unknown).
struct Position {
  Handle handle;
  std::int64_t next;
};
Position positioned = {kNoHandle, 0};

}  // namespace

std::uint16_t openExisting(const char* dosPath, Handle* handle, std::int64_t* length) {
  static wchar_t widePath[kHostPathRoom];
  *handle = kNoHandle;
  if (!dosPathToHost(dosPath, widePath, kHostPathRoom)) return kDosPathNotFound;
  // Read and write access, as DOS open mode 2 asks: a directory and a
  // read-only file refuse it with kDosAccessDenied.
  HANDLE file =
      CreateFileW(widePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastDosError(Transfer::kNone);
  // A device such as NUL or a pipe is no record file; and a read-only file
  // is refused even where the host would let this user write it (wine's root).
  // The basic information carries the attributes without the volume's serial
  // number, which costs a host a round of requests to its mount manager.
  FILE_BASIC_INFO info;
  if (GetFileType(file) != FILE_TYPE_DISK ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof info) ||
      (info.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    CloseHandle(file);
    return kDosAccessDenied;
  }
  *handle = reinterpret_cast<Handle>(file);
  positioned = {*handle, 0};  // a file opens at its start
  if (std::uint16_t error = fileLength(*handle, length)) {
    CloseHandle(file);
    *handle = kNoHandle;
    return error;
  }
  return kDosOk;
}

std::uint16_t openForReading(const char* dosPath, Handle* handle) {
  static wchar_t widePath[kHostPathRoom];
  *handle = kNoHandle;
  if (!dosPathToHost(dosPath, widePath, kHostPathRoom)) return kDosPathNotFound;
  HANDLE file = CreateFileW(widePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastDosError(Transfer::kNone);
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return kDosAccessDenied;
  }
  *handle = reinterpret_cast<Handle>(file);
  positioned = {*handle, 0};
  return 0;
}

// Windows says more of a write's fate by its attributes than by a probe: a
// read-only file is refused, a folder that is there is taken as writable.
std::uint16_t checkWriteAccess(const char* dosPath, bool folder) {
  static wchar_t widePath[kHostPathRoom];
  if (!dosPathToHost(dosPath, widePath, kHostPathRoom)) return kDosPathNotFound;
  DWORD attributes = GetFileAttributesW(widePath);
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastDosError(Transfer::kNone);
  const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (isFolder != folder) return folder ? kDosPathNotFound : kDosAccessDenied;
  if (!folder && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return kDosAccessDenied;
  return 0;
}

const char* checkProgram(const char* path) {
  static wchar_t widePath[kHostPathRoom];
  if (!utf8ToWide(path, widePath, kHostPathRoom)) return "a path this host cannot take";
  DWORD attributes = GetFileAttributesW(widePath);
  if (attributes == INVALID_FILE_ATTRIBUTES) return "no such file";
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "a folder, not a program";
  return nullptr;
}

std::uint16_t fileLength(Handle handle, std::int64_t* length) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle), &size)) {
    return lastDosError(Transfer::kNone);
  }
  *length = size.QuadPart;
  return kDosOk;
}

std::uint16_t readAt(Handle handle, std::int64_t offset, void* buffer, std::uint32_t count,
                     std::uint32_t* got) {
  *got = 0;
  if (offset < 0) return kDosShortRead;
  HANDLE file = reinterpret_cast<HANDLE>(handle);
  // The scans read each file block after block: the handle's own position is
  // then already where the next read starts, and a read without an offset is
  // one request to the host, where a positioned read on a synchronous handle
  // is two. The position is set only when the read is elsewhere.
  if (handle != positioned.handle || offset != positioned.next) {
    LARGE_INTEGER where;
    where.QuadPart = offset;
    positioned.handle = kNoHandle;
    if (!SetFilePointerEx(file, where, nullptr, FILE_BEGIN)) return lastDosError(Transfer::kRead);
  }
  // A read of a block goes on after a short read until the count or the end
  // of the file, so that a record is never split by the host.
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (*got < count) {
    DWORD read = 0;
    if (!ReadFile(file, bytes + *got, count - *got, &read, nullptr)) {
      positioned.handle = kNoHandle;
      return lastDosError(Transfer::kRead);
    }
    if (read == 0) break;  // the end of the file: a short read, not an error
    *got += read;
  }
  positioned = {handle, offset + *got};
  return kDosOk;
}

std::uint16_t closeHandle(Handle handle) {
  if (handle == positioned.handle) positioned.handle = kNoHandle;
  if (!CloseHandle(reinterpret_cast<HANDLE>(handle))) return lastDosError(Transfer::kNone);
  return kDosOk;
}

}  // namespace platform
