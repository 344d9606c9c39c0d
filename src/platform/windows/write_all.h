// Every byte to a handle, for the host's standard streams: one write after
// another until all are taken.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>

namespace platform {

/// Writes all `count` bytes to `handle`; false when there is no such handle,
/// or a write fails or takes none (what is left is then lost).
bool writeAll(HANDLE handle, const void* bytes, std::size_t count);

}  // namespace platform
