/*
 * Hands out directory entries one at a time once openEntries() has succeeded. On Linux they come
 * from a batch that is refilled when used up, elsewhere from readdir(). Use a name before the next
 * nextEntry() or closeEntries(), which may invalidate it.
 */
#include "platform/posix/directory_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform {

#if defined(__linux__)

bool openEntries(int base, const char* path, DirectoryEntries* entries) {
  entries->used = 0;
  entries->at = 0;
  entries->fd = openat(base, path, O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  return entries->fd >= 0;
}

bool nextEntry(DirectoryEntries* entries, const char** name, unsigned char* type) {
  if (entries->at >= entries->used) {
    ssize_t got;
    do {
      got = getdents64(entries->fd, entries->batch, sizeof entries->batch);
    } while (got < 0 && errno == EINTR);
    // Zero means the end, negative an error; the caller cannot tell them apart.
    if (got <= 0) return false;
    entries->used = got;
    entries->at = 0;
  }
  const auto* entry = reinterpret_cast<const dirent64*>(entries->batch + entries->at);
  // Records vary in length: after ones of 24 and 32 bytes, `at` is 56.
  entries->at += entry->d_reclen;
  *name = entry->d_name;
  *type = entry->d_type;
  return true;
}

void closeEntries(DirectoryEntries* entries) {
  if (entries->fd >= 0) close(entries->fd);
  entries->fd = -1;
}

#else  // another POSIX host: the C library's directory stream

bool openEntries(int base, const char* path, DirectoryEntries* entries) {
  entries->fd = openat(base, path, O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  if (entries->fd < 0) return false;
  entries->stream = fdopendir(entries->fd);
  if (entries->stream != nullptr) return true;
  // fdopendir() takes over the descriptor only on success, so a failure must close it here.
  close(entries->fd);
  entries->fd = -1;
  return false;
}

bool nextEntry(DirectoryEntries* entries, const char** name, unsigned char* type) {
  const dirent* entry = readdir(entries->stream);
  if (entry == nullptr) return false;
  *name = entry->d_name;
  *type = entry->d_type;
  return true;
}

void closeEntries(DirectoryEntries* entries) {
  // closedir() closes the descriptor too; a second close() could hit a reused number.
  if (entries->stream != nullptr) closedir(entries->stream);
  entries->stream = nullptr;
  entries->fd = -1;
}

#endif

}  // namespace platform
