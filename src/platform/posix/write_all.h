// Every byte to a descriptor, for the host's streams and terminal: one write
// after another until all are taken, an interrupted write tried again. Safe in
// a signal handler.
#pragma once

#include <cstddef>

namespace platform {

/// Writes all `count` bytes to `fd`; false when a write fails or takes none
/// (what is left is then lost).
bool writeAll(int fd, const void* bytes, std::size_t count);

}  // namespace platform
