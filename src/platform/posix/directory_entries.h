// The entries of an open directory, read in large batches straight from the
// host (on Linux without the C library's directory stream, whose set-up costs
// three more system calls a listing): the case-insensitive lookup reads many
// small directories a run.
#pragma once

#include <dirent.h>

namespace platform {

/// A directory being read: its descriptor and the batch of entries read last.
struct DirectoryEntries {
  int fd = -1;
  long used = 0;  ///< bytes of `batch` the last read filled
  long at = 0;    ///< where the next entry starts
  alignas(8) char batch[32768];
  DIR* stream = nullptr;  ///< where the host has no batch read: its directory stream
};

/// Opens the directory `path` names from the folder open as `base` for
/// reading its entries; false when it cannot be opened.
bool openEntries(int base, const char* path, DirectoryEntries* entries);

/// The next entry's name and type (a `d_type` value: DT_DIR, DT_REG,
/// DT_UNKNOWN...), "." and ".." included; false at the end or when the
/// directory cannot be read further.
bool nextEntry(DirectoryEntries* entries, const char** name, unsigned char* type);

/// Gives the directory's descriptor back.
void closeEntries(DirectoryEntries* entries);

}  // namespace platform
