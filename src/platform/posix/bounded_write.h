// Writing a line to a stream someone else reads (standard error) without
// ever waiting long for the reader: a full pipe, a stopped reader or a
// terminal held by flow control drops the line after a short time instead of
// holding the run. Shared by tallyup and its bridge.
#pragma once

#include <cstddef>

namespace platform {

/// How long one line may wait for a slow reader, in milliseconds.
inline constexpr int kLineWaitMilliseconds = 500;

/// Writes all of `bytes` to descriptor `fd`, waiting at most
/// kLineWaitMilliseconds for room, and not at all once a line to this
/// descriptor was dropped; a regular file is written as it is. False when
/// the bytes (or the rest of them) were dropped.
bool writeWithinTime(int fd, const void* bytes, std::size_t count);

}  // namespace platform
