// One output file written from its first byte to its last: text byte for
// byte, numbers in decimal, CR LF line ends, nothing added at close.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/short_string.h"
#include "platform/platform.h"

/// The writer's state: the file being written and its 128-byte buffer.
struct BulletinWriter {
  platform::OutputFile file;
  std::uint8_t buffer[128];
  std::size_t buffered = 0;
  bool open = false;
};

/// Creates the file (or replaces an existing one); ends the run on failure.
void createBulletin(BulletinWriter& writer, const char* dosPath);
void writeText(BulletinWriter& writer, const std::uint8_t* bytes, std::size_t count);
void writeText(BulletinWriter& writer, const char* text);
template <std::size_t N>
void writeText(BulletinWriter& writer, const ShortString<N>& text) {
  writeText(writer, text.data(), text.size());
}
void writeNumber(BulletinWriter& writer, std::int64_t value);
void endLine(BulletinWriter& writer);
/// Passes the last bytes on and closes; ends the run on failure.
void closeBulletin(BulletinWriter& writer);
