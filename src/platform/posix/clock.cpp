// The monotonic clock the renderer paces its frames by. The coarse clock is
// read without a system call and is fine enough for frames of 20 ms.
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

}  // namespace platform
