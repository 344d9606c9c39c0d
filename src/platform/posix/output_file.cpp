// Writing an output file without ever leaving a half-written one behind: the
// bytes go to a temporary beside the file, which is renamed over it at the end.
// The temporary's name is this process's own ("<file>.<pid>-<count>.tallyup-tmp");
// temporaries of ended processes are removed before a new one is made.
// Where a rename could not keep the file what it was (its directory is not
// writable, it has other hard links, or it belongs to another user whom the
// program cannot give the new file to) the file is written in place instead.
// An in-place file is always the old one or the whole new one: its bytes are
// kept in a buffer until the close, the room for them is reserved on the disk
// as they come (a full disk is found before anything of the old file is
// cut), the old bytes they cover are read aside, and then the new ones go
// over them in one write; when that write or the cut after it fails, the old
// bytes are put back and the file cut to its old size. From the first byte
// written to the close every signal that can be held waits.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/directory_entries.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/dos_path.h"
#include "platform/posix/outside_signals.h"
#include "platform/temporary_name.h"

namespace platform {
namespace {

unsigned temporariesNamed = 0;  // the count in this process's temporaries' names

// Process ids are a signed 32-bit pid_t: nine digits never overflow one.
constexpr int kOwnerDigits = 9;

bool processAlive(long long owner) {
  return kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM;
}

DirectoryEntries folder;  // the directory swept now

// Removes the temporaries for the file `base` in `directory` that runs killed
// before they could remove them left behind.
void removeLeftTemporaries(const char* directory, const char* base) {
  if (!openEntries(driveHandle(), directory, &folder)) return;
  std::size_t baseLength = std::strlen(base);
  const char* name;
  unsigned char type;
  while (nextEntry(&folder, &name, &type)) {
    unsigned long count;
    if (std::strncmp(name, base, baseLength) != 0) continue;
    long long owner = temporaryOwner(name + baseLength, kOwnerDigits, /*ignoreCase=*/false, &count);
    if (owner < 0 || temporaryInUse(owner, count, getpid(), temporariesNamed, processAlive)) {
      continue;
    }
    unlinkat(folder.fd, name, 0);
  }
  closeEntries(&folder);
}

// The temporaries on disk now, for removeTemporariesNow in a signal handler:
// a path is noted before its file is created and dropped once it is renamed
// or removed. Fixed arrays and flags, no heap, nothing a handler could find
// half-written.
constexpr int kTemporarySlots = 2;
char temporaryPaths[kTemporarySlots][kHostPathRoom];
int temporaryFolders[kTemporarySlots];  // the drive each path is looked up from
volatile std::sig_atomic_t temporaryNoted[kTemporarySlots];

void noteTemporary(const char* path) {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (temporaryNoted[slot] != 0) continue;
    std::strcpy(temporaryPaths[slot], path);
    temporaryFolders[slot] = driveHandle();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    temporaryNoted[slot] = 1;
    return;
  }
}

void dropTemporary(const char* path) {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (temporaryNoted[slot] != 0 && std::strcmp(temporaryPaths[slot], path) == 0) {
      temporaryNoted[slot] = 0;
      std::atomic_signal_fence(std::memory_order_seq_cst);
    }
  }
}

// The directory part of `path` into `directory` ("/" for a file at the host's
// root, "." for one in the drive folder itself).
void directoryOf(const char* path, char* directory) {
  const char* slash = std::strrchr(path, '/');
  std::size_t length = slash == nullptr ? 0 : static_cast<std::size_t>(slash - path);
  if (length == 0) {
    std::strcpy(directory, slash == nullptr ? "." : "/");
    return;
  }
  std::memcpy(directory, path, length);
  directory[length] = '\0';
}

// The one file written in place at a time: its new bytes, kept until the
// close (a bulletin or the batch file is a few kilobytes), the size it had,
// and how much room is reserved for it so far.
constexpr std::uint32_t kInPlaceRoom = 65536;
unsigned char inPlaceBytes[kInPlaceRoom];
unsigned char inPlaceOldBytes[kInPlaceRoom];  // the old bytes the new ones cover
std::uint32_t inPlaceUsed = 0;
off_t inPlaceOldSize = 0;
off_t inPlaceReserved = 0;
// The file size limit (ulimit -f) at the open: a write past it fails as a
// full disk does, before the old bytes are touched.
off_t inPlaceLimit = 0;
bool reservingWorks = true;
bool inPlaceReadable = true;  // its old bytes can be read aside
// Past the buffer's room the bytes go straight to the file, signals held.
bool inPlaceStreaming = false;
off_t inPlaceWritten = 0;

std::uint16_t openInPlace(OutputFile* file) {
  file->inPlace = true;
  file->tempPath[0] = '\0';
  // Not cut at the open: the old bytes stay until the new ones are all there.
  // Read as well, to put them back after a failed write; a file that may only
  // be written can only be cut back to its old size.
  int fd = openat(driveHandle(), file->finalPath, O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  inPlaceReadable = fd >= 0;
  if (fd < 0 && errno == EACCES) {
    fd = openat(driveHandle(), file->finalPath, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  }
  if (fd < 0) return dosErrorFromErrno(errno, Transfer::kNone);
  struct stat info;
  inPlaceOldSize = fstat(fd, &info) == 0 ? info.st_size : 0;
  inPlaceReserved = inPlaceOldSize;
  struct rlimit limit;
  inPlaceLimit = getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                     ? static_cast<off_t>(limit.rlim_cur)
                     : -1;
  inPlaceUsed = 0;
  inPlaceStreaming = false;
  inPlaceWritten = 0;
  file->handle = fd;
  return kDosOk;
}

// Every one of `count` bytes at `offset` onwards through `call` (pread or
// pwrite), or the DOS error of the transfer that failed (`shortEnd` for one
// that moved nothing).
template <typename Call, typename Byte>
std::uint16_t transferAllAt(Call call, int fd, Byte* bytes, std::size_t count, off_t offset,
                            Transfer transfer, std::uint16_t shortEnd) {
  while (count > 0) {
    ssize_t moved = call(fd, bytes, count, offset);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0) return dosErrorFromErrno(errno, transfer);
    if (moved == 0) return shortEnd;
    bytes += moved;
    count -= static_cast<std::size_t>(moved);
    offset += moved;
  }
  return kDosOk;
}

// Every byte at `offset` onwards, or the DOS error of the write that failed.
std::uint16_t writeAllAt(int fd, const unsigned char* bytes, std::size_t count, off_t offset) {
  return transferAllAt(pwrite, fd, bytes, count, offset, Transfer::kWrite, kDosShortWrite);
}

// Reserves the disk's room for the first `size` bytes, the file's size left
// as it is, so that a full disk is found now; where the host cannot reserve,
// the close writes the new end first instead.
std::uint16_t reserveInPlace(int fd, off_t size) {
  if (inPlaceLimit >= 0 && size > inPlaceLimit) return kDosShortWrite;
#if defined(__linux__)
  if (!reservingWorks || size <= inPlaceReserved) return kDosOk;
  if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) {
    inPlaceReserved = size;
    return kDosOk;
  }
  if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) {
    return dosErrorFromErrno(errno, Transfer::kWrite);
  }
  reservingWorks = false;
#else
  (void)fd;
  (void)size;
#endif
  return kDosOk;
}

// Reads `count` bytes from the start into `bytes`, or the DOS error.
std::uint16_t readAllAt(int fd, unsigned char* bytes, std::size_t count) {
  return transferAllAt(pread, fd, bytes, count, 0, Transfer::kRead, kDosShortRead);
}

// The kept bytes over the old ones, the file cut to their size; on any
// failure the old bytes are put back and the file cut to its old size. Where
// the host cannot reserve room, the part past the old end is written first,
// which reserves it.
std::uint16_t replaceInPlace(int fd) {
  const off_t kept = inPlaceUsed;
  const off_t covered = !inPlaceReadable ? 0 : kept < inPlaceOldSize ? kept : inPlaceOldSize;
  if (std::uint16_t error = readAllAt(fd, inPlaceOldBytes, static_cast<std::size_t>(covered))) {
    return error;  // nothing written yet
  }
  std::uint16_t error = kDosOk;
  off_t head = kept;
  if (!reservingWorks && kept > inPlaceOldSize) {
    error = writeAllAt(fd, inPlaceBytes + inPlaceOldSize,
                       static_cast<std::size_t>(kept - inPlaceOldSize), inPlaceOldSize);
    head = covered;
  }
  if (error == kDosOk) error = writeAllAt(fd, inPlaceBytes, static_cast<std::size_t>(head), 0);
  if (error == kDosOk && !inPlaceStreaming && kept < inPlaceOldSize && ftruncate(fd, kept) != 0) {
    error = dosErrorFromErrno(errno, Transfer::kWrite);
  }
  if (error != kDosOk) {
    // The write's error is the one reported, whether the mend works or not.
    [[maybe_unused]] std::uint16_t mended =
        writeAllAt(fd, inPlaceOldBytes, static_cast<std::size_t>(covered), 0);
    [[maybe_unused]] int cut = ftruncate(fd, inPlaceOldSize);
  }
  return error;
}

// A write in place: kept in the buffer while it has room; past it, the
// buffer and all that follows go to the file at once, signals held.
std::uint16_t writeInPlace(OutputFile* file, const void* bytes, std::uint32_t count) {
  int fd = static_cast<int>(file->handle);
  if (!inPlaceStreaming && count <= kInPlaceRoom - inPlaceUsed) {
    std::memcpy(inPlaceBytes + inPlaceUsed, bytes, count);
    inPlaceUsed += count;
    return reserveInPlace(fd, inPlaceUsed);
  }
  if (!inPlaceStreaming) {
    holdAllSignals();
    inPlaceStreaming = true;
    if (std::uint16_t error = replaceInPlace(fd)) return error;
    inPlaceWritten = inPlaceUsed;
  }
  std::uint16_t error =
      writeAllAt(fd, static_cast<const unsigned char*>(bytes), count, inPlaceWritten);
  inPlaceWritten += count;
  return error;
}

// The close of a file written in place: its new bytes all there, the old
// ones past them cut, with every signal held from the first byte.
std::uint16_t finishInPlace(OutputFile* file) {
  int fd = static_cast<int>(file->handle);
  holdAllSignals();
  std::uint16_t error = inPlaceStreaming ? kDosOk : replaceInPlace(fd);
  if (error == kDosOk && inPlaceStreaming && ftruncate(fd, inPlaceWritten) != 0) {
    error = dosErrorFromErrno(errno, Transfer::kWrite);
  }
  if (close(fd) != 0 && error == kDosOk && errno != EINTR) {
    error = dosErrorFromErrno(errno, Transfer::kWrite);
  }
  file->handle = kNoHandle;
  inPlaceStreaming = false;
  letSignalsThrough();
  return error;
}

// Follows the symbolic links `path` names, one after another, into `target`
// (kHostPathRoom bytes): a relative link's target is taken from the link's
// own folder. False for a link that leads to nothing (dangling, a loop, a
// path too long).
bool followLinks(const char* path, char* target) {
  constexpr int kMostLinks = 40;  // as the host follows at most
  std::strcpy(target, path);
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info;
    if (fstatat(driveHandle(), target, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISLNK(info.st_mode)) return true;
    char link[kHostPathRoom];
    ssize_t length = readlinkat(driveHandle(), target, link, sizeof link);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) return false;
    link[length] = '\0';
    const char* slash = std::strrchr(target, '/');
    std::size_t keep = link[0] == '/' || slash == nullptr ? 0 : slash - target + 1;
    if (keep + static_cast<std::size_t>(length) >= kHostPathRoom) return false;
    std::memcpy(target + keep, link, static_cast<std::size_t>(length) + 1);
  }
  return false;
}

// Finds the file to replace, the one a symbolic link points to, and puts its
// path in `file->finalPath`; `*exists` and `info` say whether it is there and
// what it is. `*dangling` for a link that points to nothing.
std::uint16_t inspectTarget(const char* hostPath, OutputFile* file, struct stat* info, bool* exists,
                            bool* dangling) {
  *exists = false;
  *dangling = false;
  std::strcpy(file->finalPath, hostPath);
  if (fstatat(driveHandle(), hostPath, info, AT_SYMLINK_NOFOLLOW) != 0) return kDosOk;
  if (S_ISLNK(info->st_mode)) {
    static char target[kHostPathRoom];
    if (!followLinks(hostPath, target)) {
      *dangling = true;
      return kDosOk;
    }
    std::strcpy(file->finalPath, target);
    if (fstatat(driveHandle(), target, info, 0) != 0) {
      return dosErrorFromErrno(errno, Transfer::kNone);
    }
  }
  *exists = true;
  if (!S_ISREG(info->st_mode) || (info->st_mode & S_IWUSR) == 0) return kDosAccessDenied;
  return kDosOk;
}

// Creates the temporary named in `file->tempPath`, exclusively and never
// through a link, noted for removeTemporariesNow first.
std::uint16_t createTemporary(OutputFile* file) {
  noteTemporary(file->tempPath);
  int fd = openat(driveHandle(), file->tempPath,
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    dropTemporary(file->tempPath);
    file->tempPath[0] = '\0';
    return dosErrorFromErrno(errno, Transfer::kNone);
  }
  file->handle = fd;
  return kDosOk;
}

#if defined(__linux__)
// The old file's extended attributes, its ACL among them
// (system.posix_acl_access), onto the temporary: false when one cannot be
// given (a name this user may not set, more than the buffers hold).
bool copyAttributesFrom(const char* from, int to) {
  static char names[8192];
  static char ownNames[8192];
  static char value[65536];
  static char present[65536];
  ssize_t listed = listxattr(from, names, sizeof names);
  if (listed < 0 && errno != ENOTSUP) return false;
  if (listed < 0) listed = 0;  // no attributes there at all
  // What the temporary got that the old file lacks (an ACL from the folder's
  // default one) goes.
  ssize_t own = flistxattr(to, ownNames, sizeof ownNames);
  for (ssize_t at = 0; at < own; at += static_cast<ssize_t>(std::strlen(ownNames + at)) + 1) {
    const char* name = ownNames + at;
    if (getxattr(from, name, nullptr, 0) < 0 && errno == ENODATA && fremovexattr(to, name) != 0) {
      return false;
    }
  }
  for (ssize_t at = 0; at < listed; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    const char* name = names + at;
    ssize_t size = getxattr(from, name, value, sizeof value);
    if (size < 0) return false;
    // One the temporary has already (a security label) needs no setting.
    ssize_t has = fgetxattr(to, name, present, sizeof present);
    if (has == size && std::memcmp(present, value, static_cast<std::size_t>(size)) == 0) continue;
    if (fsetxattr(to, name, value, static_cast<std::size_t>(size), 0) != 0) return false;
  }
  return true;
}

// The old file is the one `finalPath` names from the drive folder: opened as
// a place only (it need not be readable), its attributes read through the
// descriptor's name in /proc.
bool copyAttributes(const char* finalPath, int to) {
  int old = openat(driveHandle(), finalPath, O_PATH | O_CLOEXEC);
  if (old < 0) return false;
  char from[64];
  std::snprintf(from, sizeof from, "/proc/self/fd/%d", old);
  bool copied = copyAttributesFrom(from, to);
  close(old);
  return copied;
}
#else
bool copyAttributes(const char*, int) { return true; }
#endif

// Gives the temporary the owner and mode of the file it replaces (`existing`,
// null for a new file), and its ACL and other extended attributes. The new
// file must belong to whoever owned the old one and keep who may read it;
// where it cannot (another user's file, written by someone who is not root;
// an attribute this user may not set), the file is written in place, or
// refused with 5 when it must be whole.
std::uint16_t takeOverOwnerAndMode(OutputFile* file, const struct stat* existing,
                                   bool mayWriteInPlace) {
  if (existing == nullptr) return kDosOk;
  int fd = static_cast<int>(file->handle);
  bool otherOwner = existing->st_uid != geteuid() || existing->st_gid != getegid();
  if (otherOwner && fchown(fd, existing->st_uid, existing->st_gid) != 0) {
    abandonOutput(file);
    return mayWriteInPlace ? openInPlace(file) : kDosAccessDenied;
  }
  if (fchmod(fd, existing->st_mode & 07777) != 0) {
    std::uint16_t error = dosErrorFromErrno(errno, Transfer::kNone);
    abandonOutput(file);
    return error;
  }
  if (!copyAttributes(file->finalPath, fd)) {
    abandonOutput(file);
    return mayWriteInPlace ? openInPlace(file) : kDosAccessDenied;
  }
  return kDosOk;
}

// Why a file that must be replaced whole cannot be, in `directory`:
// kDosPathNotFound for a folder that is not there or is no folder,
// kDosWriteProtected for a read-only file system, kDosAccessDenied for one
// this run may not write or a file with other hard links.
std::uint16_t whyNotWhole(const char* directory) {
  struct stat info;
  if (fstatat(driveHandle(), directory, &info, 0) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound
                                               : dosErrorFromErrno(errno, Transfer::kNone);
  }
  if (!S_ISDIR(info.st_mode)) return kDosPathNotFound;
  if (faccessat(driveHandle(), directory, W_OK | X_OK, 0) != 0) {
    return dosErrorFromErrno(errno, Transfer::kNone);
  }
  return kDosAccessDenied;
}

// Starts replacing the file at a host path; where a rename could not keep the
// file what it was, it is written in place or, when `mayWriteInPlace` is
// false, refused with kDosAccessDenied.
std::uint16_t beginOutputAt(const char* hostPath, OutputFile* file, bool mayWriteInPlace) {
  static char directory[kHostPathRoom];
  struct stat info;
  bool exists;
  bool dangling;
  if (std::uint16_t error = inspectTarget(hostPath, file, &info, &exists, &dangling)) return error;
  if (dangling) {  // let the host create the link's target
    return mayWriteInPlace ? openInPlace(file) : kDosAccessDenied;
  }

  directoryOf(file->finalPath, directory);
  int named = std::snprintf(file->tempPath, kHostPathRoom, "%s.%ld-%u%s", file->finalPath,
                            static_cast<long>(getpid()), temporariesNamed + 1, kTemporarySuffix);
  if ((exists && info.st_nlink > 1) || faccessat(driveHandle(), directory, W_OK | X_OK, 0) != 0 ||
      named <= 0 || static_cast<std::size_t>(named) >= kHostPathRoom) {
    return mayWriteInPlace ? openInPlace(file) : whyNotWhole(directory);
  }

  const char* slash = std::strrchr(file->finalPath, '/');
  removeLeftTemporaries(directory, slash == nullptr ? file->finalPath : slash + 1);
  ++temporariesNamed;
  if (std::uint16_t error = createTemporary(file)) return error;
  return takeOverOwnerAndMode(file, exists ? &info : nullptr, mayWriteInPlace);
}

void startOutput(OutputFile* file) {
  file->handle = kNoHandle;
  file->inPlace = false;
  file->durable = true;
  file->tempPath[0] = '\0';
}

}  // namespace

std::uint16_t beginOutput(const char* dosPath, OutputFile* file) {
  static char hostPath[kHostPathRoom];
  startOutput(file);
  if (std::uint16_t error = translateDosPath(dosPath, PathUse::kNewFile, hostPath)) return error;
  return beginOutputAt(hostPath, file, /*mayWriteInPlace=*/true);
}

// Every path of an output is looked up from the drive folder unless it is
// absolute: a relative host folder is taken from the current directory now.
std::uint16_t beginHostOutput(const char* hostFolder, const char* name, OutputFile* file) {
  static char hostPath[kHostPathRoom];
  static char current[kHostPathRoom];
  startOutput(file);
  current[0] = '\0';
  if (hostFolder[0] != '/' && getcwd(current, sizeof current) == nullptr) return kDosPathNotFound;
  std::size_t length = std::strlen(hostFolder);
  const char* separator = length > 0 && hostFolder[length - 1] == '/' ? "" : "/";
  int named = std::snprintf(hostPath, kHostPathRoom, "%s%s%s%s%s", current,
                            current[0] == '\0' ? "" : "/", hostFolder, separator, name);
  if (named <= 0 || static_cast<std::size_t>(named) >= kHostPathRoom) return kDosPathNotFound;
  return beginOutputAt(hostPath, file, /*mayWriteInPlace=*/false);
}

std::uint16_t beginPassingOutput(const char* dosPath, OutputFile* file) {
  std::uint16_t error = beginOutput(dosPath, file);
  file->durable = false;
  return error;
}

std::uint16_t writeOutput(OutputFile* file, const void* bytes, std::uint32_t count) {
  if (file->handle == kNoHandle) return kDosInvalidHandle;
  if (file->inPlace) return writeInPlace(file, bytes, count);
  ssize_t written;
  do {
    written = write(static_cast<int>(file->handle), bytes, count);
  } while (written < 0 && errno == EINTR);
  if (written < 0) return dosErrorFromErrno(errno, Transfer::kWrite);
  return static_cast<std::uint32_t>(written) < count ? kDosShortWrite : kDosOk;
}

std::uint16_t finishOutput(OutputFile* file) {
  if (file->handle == kNoHandle) return kDosInvalidHandle;
  if (file->inPlace) {
    std::uint16_t error = finishInPlace(file);
    file->tempPath[0] = '\0';
    return error;
  }
  int fd = static_cast<int>(file->handle);
  std::uint16_t error = kDosOk;
  if (file->durable && fdatasync(fd) != 0) error = dosErrorFromErrno(errno, Transfer::kWrite);
  if (close(fd) != 0 && error == kDosOk && errno != EINTR) {
    error = dosErrorFromErrno(errno, Transfer::kWrite);
  }
  file->handle = kNoHandle;
  if (error == kDosOk &&
      renameat(driveHandle(), file->tempPath, driveHandle(), file->finalPath) != 0) {
    error = dosErrorFromErrno(errno, Transfer::kNone);
  }
  if (error != kDosOk) {
    abandonOutput(file);
    return error;
  }
  dropTemporary(file->tempPath);
  file->tempPath[0] = '\0';
  return kDosOk;
}

void abandonOutput(OutputFile* file) {
  if (file->handle != kNoHandle) {
    close(static_cast<int>(file->handle));
    file->handle = kNoHandle;
  }
  if (file->inPlace && inPlaceStreaming) {
    inPlaceStreaming = false;
    letSignalsThrough();
  }
  if (!file->inPlace && file->tempPath[0] != '\0') {
    unlinkat(driveHandle(), file->tempPath, 0);
    dropTemporary(file->tempPath);
  }
  file->tempPath[0] = '\0';
}

void removeTemporariesNow() {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (temporaryNoted[slot] != 0) unlinkat(temporaryFolders[slot], temporaryPaths[slot], 0);
  }
}

}  // namespace platform
