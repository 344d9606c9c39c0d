// A test-only shim, loaded with LD_PRELOAD: the first read or write on a
// descriptor whose file name ends with $PAUSE_IO_SUFFIX waits until the file
// $PAUSE_IO_DIR/go exists (at most a minute), after creating
// $PAUSE_IO_DIR/paused. So a test can send a signal while the program is in
// the middle of writing a bulletin or reading a record file, without any
// change to the program. Only what is safe in a signal handler is used, as
// the program's handlers may write while the shim waits.

// The shim defines the C library's own names, pread and pread64 each; the
// headers' 64-bit offset names would turn the first into the second.
#undef _TIME_BITS
#undef _FILE_OFFSET_BITS
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool paused = false;

// `head` followed by `tail` into `out` (room for 4096 bytes).
void joined(const char* head, const char* tail, char* out) {
  std::size_t length = std::strlen(head);
  if (length + std::strlen(tail) >= 4096) length = 0;
  std::memcpy(out, head, length);
  std::strcpy(out + length, tail);
}

bool namedWithSuffix(int fd) {
  const char* suffix = std::getenv("PAUSE_IO_SUFFIX");
  if (suffix == nullptr || *suffix == '\0' || fd < 0) return false;
  char digits[16];
  int at = sizeof digits - 1;
  digits[at] = '\0';
  do {
    digits[--at] = static_cast<char>('0' + fd % 10);
    fd /= 10;
  } while (fd > 0);
  char link[64];
  joined("/proc/self/fd/", digits + at, link);
  char name[4096];
  ssize_t length = readlink(link, name, sizeof name - 1);
  if (length <= 0) return false;
  name[length] = '\0';
  std::size_t suffixLength = std::strlen(suffix);
  return static_cast<std::size_t>(length) >= suffixLength &&
         std::strcmp(name + length - suffixLength, suffix) == 0;
}

void pauseOnce(int fd) {
  const char* folder = std::getenv("PAUSE_IO_DIR");
  if (paused || folder == nullptr || !namedWithSuffix(fd)) return;
  paused = true;
  char path[4096];
  joined(folder, "/paused", path);
  int marker = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (marker >= 0) close(marker);
  joined(folder, "/go", path);
  for (int tries = 0; tries < 6000 && access(path, F_OK) != 0; ++tries) {
    timespec wait{0, 10'000'000};
    nanosleep(&wait, nullptr);
  }
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t count) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  pauseOnce(fd);
  return real(fd, bytes, count);
}

ssize_t read(int fd, void* bytes, size_t count) {
  static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  pauseOnce(fd);
  return real(fd, bytes, count);
}

ssize_t pread(int fd, void* bytes, size_t count, off_t offset) {
  static auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  pauseOnce(fd);
  return real(fd, bytes, count, offset);
}

ssize_t pread64(int fd, void* bytes, size_t count, off_t offset) {
  static auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
  pauseOnce(fd);
  return real(fd, bytes, count, offset);
}

}  // extern "C"
