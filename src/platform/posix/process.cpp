// The process itself: its environment, standard output and exit.
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/write_all.h"

extern char** environ;

namespace platform {

const char* const* environmentBlock() { return environ; }

void writeStandardOutput(const void* bytes, std::size_t count) {
  writeAll(STDOUT_FILENO, bytes, count);
}

void exitProcess(std::uint8_t exitCode) { _exit(exitCode); }

}  // namespace platform
