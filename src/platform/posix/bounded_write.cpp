// The bound comes from a descriptor of this process's own for the stream,
// opened again through /proc without blocking, so the stream's shared file
// description (the reader's, the parent's) is never changed. A socket (the
// journal) is written with MSG_DONTWAIT instead. Where neither can be had,
// the wait for room is bounded and the write that follows is one a pipe or a
// terminal takes whole once it shows room.
#include "platform/posix/bounded_write.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

constexpr int kStreams = 3;
int ownDescriptor[kStreams] = {-1, -1, -1};  // the stream opened again, without blocking
bool reopened[kStreams] = {};
bool dropped[kStreams] = {};  // a line was dropped: later ones do not wait

long long nowMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int nonBlockingCopy(int fd) {
  if (fd < 0 || fd >= kStreams) return -1;
  if (!reopened[fd]) {
    reopened[fd] = true;
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    ownDescriptor[fd] = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  return ownDescriptor[fd];
}

}  // namespace

bool writeWithinTime(int fd, const void* bytes, std::size_t count) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  const bool slowReader = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) || S_ISCHR(info.st_mode);
  const int target = slowReader && !S_ISSOCK(info.st_mode) ? nonBlockingCopy(fd) : fd;
  const bool stream = fd >= 0 && fd < kStreams;
  const long long deadline =
      nowMilliseconds() + (stream && dropped[fd] ? 0 : kLineWaitMilliseconds);
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    if (slowReader) {
      long long left = deadline - nowMilliseconds();
      pollfd wanted = {target >= 0 ? target : fd, POLLOUT, 0};
      int ready = poll(&wanted, 1, left > 0 ? static_cast<int>(left) : 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0 || (wanted.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
    }
    ssize_t written;
    if (S_ISSOCK(info.st_mode)) {
      written = send(fd, at, count, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (written < 0 && errno == ENOTSOCK) written = write(fd, at, count);
    } else {
      written = write(target >= 0 ? target : fd, at, count);
    }
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) break;
    at += written;
    count -= static_cast<std::size_t>(written);
  }
  if (count > 0 && stream) dropped[fd] = true;
  return count == 0;
}

}  // namespace platform
