// Reading the host's record files: open for read and write as DOS does,
// positioned reads, length, close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/dos_path.h"

// A record file past 2 GiB is opened and read whole only with 64-bit offsets
// (the build asks for them with _FILE_OFFSET_BITS=64 on 32-bit hosts).
static_assert(sizeof(off_t) == 8, "64-bit file offsets are needed");

namespace platform {

std::uint16_t openExisting(const char* dosPath, Handle* handle, std::int64_t* length) {
  static char hostPath[kHostPathRoom];
  *handle = kNoHandle;
  if (std::uint16_t error = translateDosPath(dosPath, PathUse::kExistingFile, hostPath)) {
    return error;
  }
  // Non-blocking, so that a FIFO or device named by a board file cannot hang
  // the open; such files are refused just below.
  constexpr int kFlags = O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = openat(driveHandle(), hostPath, kFlags);
  // A name that went since its directory was listed: looked up afresh.
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    if (std::uint16_t error = translateDosPath(dosPath, PathUse::kExistingFile, hostPath, true)) {
      return error;
    }
    fd = openat(driveHandle(), hostPath, kFlags);
  }
  if (fd < 0) return dosErrorFromErrno(errno, Transfer::kNone);
  struct stat info;
  std::uint16_t error = kDosOk;
  if (fstat(fd, &info) != 0) {
    error = dosErrorFromErrno(errno, Transfer::kNone);
  } else if (!S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0) {
    // DOS lets no one open a read-only file for writing, root included.
    error = kDosAccessDenied;
  }
  if (error != kDosOk) {
    close(fd);
    return error;
  }
  *handle = fd;
  *length = info.st_size;
  return kDosOk;
}

std::uint16_t fileLength(Handle handle, std::int64_t* length) {
  struct stat info;
  if (fstat(static_cast<int>(handle), &info) != 0) {
    return dosErrorFromErrno(errno, Transfer::kNone);
  }
  *length = info.st_size;
  return kDosOk;
}

std::uint16_t readAt(Handle handle, std::int64_t offset, void* buffer, std::uint32_t count,
                     std::uint32_t* got) {
  *got = 0;
  if (offset < 0) return kDosShortRead;
  // A read of a block goes on after a short read until the count or the end
  // of the file, so that a record is never split by the host.
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (*got < count) {
    ssize_t result = pread(static_cast<int>(handle), bytes + *got, count - *got, offset + *got);
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return dosErrorFromErrno(errno, Transfer::kRead);
    if (result == 0) break;
    *got += static_cast<std::uint32_t>(result);
  }
  return kDosOk;
}

std::uint16_t closeHandle(Handle handle) {
  if (close(static_cast<int>(handle)) != 0 && errno != EINTR) {
    return dosErrorFromErrno(errno, Transfer::kNone);
  }
  return kDosOk;
}

}  // namespace platform
