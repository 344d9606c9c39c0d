// One web file being written: into a temporary beside it, renamed over it
// whole at the close. Unlike a bulletin, a failure does not end the run: the
// first error is kept, the temporary removed, and the caller says so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace bulletin {

/// The file and its buffer; `error` is the first failure.
struct WebFile {
  platform::OutputFile file;
  std::uint8_t buffer[512];
  std::size_t buffered = 0;
  std::uint16_t error = 0;
};

/// Starts the file `name` in the host folder `folder`; the DOS error number
/// when it cannot be (the folder missing or not writable), 0 when it can.
std::uint16_t beginWebFile(WebFile& web, const char* folder, const char* name);
/// Appends bytes; after a failure, nothing more is written.
void appendWeb(WebFile& web, const void* bytes, std::size_t count);
/// Appends a zero-terminated text.
void appendWeb(WebFile& web, const char* text);
/// Passes the last bytes on and puts the file in place; the first error of
/// the whole file, or 0. After an error the earlier file stays as it was.
std::uint16_t finishWebFile(WebFile& web);

}  // namespace bulletin
