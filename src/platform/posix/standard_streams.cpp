// The three standard streams at start-up: a closed one is opened on
// /dev/null, so the next file the run opens cannot take its number and
// receive what is meant for the stream (a run-time error report, say).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace platform {

void guardStandardStreams() {
  for (int stream = 0; stream <= 2; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // Each lower stream is open by now, so the lowest free number is this one.
    int fd = open("/dev/null", O_RDWR | O_NOCTTY);
    // Without /dev/null (a bare chroot) a directory does: writes to it fail.
    if (fd < 0) fd = open("/", O_RDONLY | O_DIRECTORY);
    if (fd >= 0 && fd != stream) {
      dup2(fd, stream);
      close(fd);
    }
  }
}

}  // namespace platform
