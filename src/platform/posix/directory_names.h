// The names a host directory holds, read once and kept for the case-insensitive
// lookup of DOS path components, in fixed static storage for this run only.
#pragma once

#include <cstddef>

namespace platform {

/// Finds the entry of the host directory `directory` that matches `text`
/// (`length` bytes) ignoring the case of ASCII letters: the first such name in
/// byte order, copied into `name` (NAME_MAX + 1 bytes). False when none
/// matches or the directory cannot be read. With `useKept`, a listing kept
/// from an earlier lookup answers while the directory is unchanged since it
/// was read; without, the directory is read afresh.
bool findNameIgnoringCase(const char* directory, const char* text, std::size_t length, bool useKept,
                          char* name);

}  // namespace platform
