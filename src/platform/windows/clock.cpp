// The monotonic clock the renderer paces its frames by: the tick count, read
// without a call into the kernel, fine enough for frames of 20 ms. And the
// wall clock, for what a run's output says of its time.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"

namespace platform {

std::uint64_t monotonicMilliseconds() { return GetTickCount64(); }

void readWallClock(WallClock* clock) {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  TIME_ZONE_INFORMATION zone{};
  DWORD kind = GetTimeZoneInformation(&zone);
  LONG bias = zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT   ? zone.DaylightBias
                           : kind == TIME_ZONE_ID_STANDARD ? zone.StandardBias
                                                           : 0);
  *clock = {local.wYear,   local.wMonth,           local.wDay, local.wHour, local.wMinute,
            local.wSecond, static_cast<int>(-bias)};
}

}  // namespace platform
