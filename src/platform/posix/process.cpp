// The process itself: its environment, standard output and exit.
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

extern char** environ;

namespace platform {

const char* const* environmentBlock() { return environ; }

void writeStandardOutput(const void* bytes, std::size_t count) {
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    ssize_t written = write(STDOUT_FILENO, next, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    next += written;
    count -= static_cast<std::size_t>(written);
  }
}

void exitProcess(std::uint8_t exitCode) { _exit(exitCode); }

}  // namespace platform
