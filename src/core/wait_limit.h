// The limit on the wait for the board's lock, from TALLYUP_LOCK_TIMEOUT.
#pragma once

#include <cstdint>

#include "text/short_string.h"

namespace core {

/// The wait's limit when TALLYUP_LOCK_TIMEOUT is unset or not a whole number:
/// room for two compile steps at the bridge's own time limit.
inline constexpr std::uint64_t kDefaultLockWaitSeconds = 600;

/// The most seconds a limit can say; a larger number is taken as this.
inline constexpr std::uint64_t kLongestLockWaitSeconds = 100'000'000;

/// Reads a whole number of seconds: decimal digits only, at least one. True
/// with `*seconds` set when it is one; false (and `*seconds` unchanged) for
/// anything else, an empty value included.
bool parseWholeSeconds(const text::ShortString<255>& value, std::uint64_t* seconds);

}  // namespace core
