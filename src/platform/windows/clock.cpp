// The monotonic clock the renderer paces its frames by: the tick count, read
// without a call into the kernel, fine enough for frames of 20 ms.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"

namespace platform {

std::uint64_t monotonicMilliseconds() { return GetTickCount64(); }

}  // namespace platform
