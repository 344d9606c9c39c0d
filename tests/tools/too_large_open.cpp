// A test-only shim, loaded with LD_PRELOAD: opening a file whose name ends
// with $TOO_LARGE_SUFFIX fails with EOVERFLOW, as it does on a host without
// 64-bit file offsets for a file past 2 GiB. So a test can show what the
// program does on such a host without a file that large.

// The shim defines the C library's own names, open and open64 each; the
// headers' 64-bit offset names would turn the first into the second.
#undef _TIME_BITS
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool tooLarge(const char* path) {
  const char* suffix = std::getenv("TOO_LARGE_SUFFIX");
  if (suffix == nullptr || *suffix == '\0' || path == nullptr) return false;
  const std::size_t length = std::strlen(path), suffixLength = std::strlen(suffix);
  return length >= suffixLength && std::strcmp(path + length - suffixLength, suffix) == 0;
}

using OpenAt = int (*)(int, const char*, int, ...);

// The mode, which the caller passes only when it may create a file.
mode_t modeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

int openVia(const char* name, int directory, const char* path, int flags, mode_t mode) {
  if (tooLarge(path)) {
    errno = EOVERFLOW;
    return -1;
  }
  auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, name));
  return real(directory, path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openVia("openat", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openVia("openat64", AT_FDCWD, path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openVia("openat", directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  return openVia("openat64", directory, path, flags, mode);
}

}  // extern "C"
