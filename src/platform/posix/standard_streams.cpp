// The three standard streams at start-up: a closed one is opened on
// /dev/null, so the next file the run opens cannot take its number and
// receive what is meant for the stream (a run-time error report, say).
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

// The screen is the controlling terminal: standard error is it when it is a
// terminal whose session is this process's own.
bool standardErrorIsScreen() {
  pid_t session = tcgetsid(2);
  return session != -1 && session == getsid(0);
}

bool standardErrorIsJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  unsigned long long device = 0;
  unsigned long long inode = 0;
  char rest = 0;
  if (stream == nullptr || std::sscanf(stream, "%llu:%llu%c", &device, &inode, &rest) != 2) {
    return false;
  }
  struct stat status;
  return fstat(2, &status) == 0 && static_cast<unsigned long long>(status.st_dev) == device &&
         static_cast<unsigned long long>(status.st_ino) == inode;
}

void writeStandardError(const void* bytes, std::size_t count) {
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    ssize_t written = write(2, at, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    at += written;
    count -= static_cast<std::size_t>(written);
  }
}

}  // namespace platform
