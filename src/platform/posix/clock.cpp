// The monotonic clock the renderer paces its frames by, and the wall clock
// for what a run's output says of its time. The coarse clock is read without a
// system call and is fine enough for frames of 20 ms.
#include <time.h>

#include "platform/platform.h"

namespace platform {

std::uint64_t monotonicMilliseconds() {
  timespec now{};
#ifdef CLOCK_MONOTONIC_COARSE
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

void readWallClock(WallClock* clock) {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  *clock = {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace platform
