// The names a host directory holds, read once and kept for the case-insensitive
// lookup of DOS path components, in fixed static storage for this run only.
#pragma once

#include <climits>
#include <cstddef>

namespace platform {

/// What a lookup ignoring case found in a directory.
enum class NameMatch {
  kNone,      ///< no name matches
  kOne,       ///< one name matches
  kTwins,     ///< more than one matches: names that differ only in case
  kUnlisted,  ///< the directory cannot be read
};

/// The names a lookup found: the first two in byte order.
struct FoundName {
  char name[NAME_MAX + 1];
  char twin[NAME_MAX + 1];  ///< for kTwins
  bool isFolder;            ///< the name is a folder itself (not a link); false when unknown
};

/// Finds the entries of the directory `directory` (a path from the folder
/// open as `base`) that match `text` (`length` bytes) ignoring the case of
/// ASCII letters. With `useKept`, a listing kept from an earlier lookup
/// answers while the directory is unchanged since it was read; without, the
/// directory is read afresh.
NameMatch findNameIgnoringCase(int base, const char* directory, const char* text,
                               std::size_t length, bool useKept, FoundName* found);

}  // namespace platform
