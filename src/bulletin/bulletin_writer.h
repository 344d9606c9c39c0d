// One output file written from its first byte to its last: text byte for
// byte, numbers in decimal, CR LF line ends, nothing added at close.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "text/short_string.h"

namespace bulletin {

/// The bytes a writer has written, kept besides the file when another output
/// is made from them (the web files from the ANSI bulletin).
struct BulletinCopy {
  std::uint8_t bytes[8192];  ///< the ANSI bulletin's largest is under 3,000
  std::size_t size = 0;
  bool complete = true;  ///< false once they did not all fit
};

/// The writer's state: the file being written and its 128-byte buffer.
struct BulletinWriter {
  platform::OutputFile file;
  std::uint8_t buffer[128];
  std::size_t buffered = 0;
  const char* dosPath = nullptr;  ///< the file's DOS path, for the line a failure writes
  BulletinCopy* copy = nullptr;   ///< where the bytes are kept too, if anywhere
};

/// Creates the file (or replaces an existing one); ends the run on failure.
void createBulletin(BulletinWriter& writer, const char* dosPath);
/// Creates a file that lives only a moment (the batch file), as
/// createBulletin does, with the same errors; at close it takes its place
/// whole but is not waited onto the disk.
void createPassingFile(BulletinWriter& writer, const char* dosPath);
/// Appends bytes unchanged (escape, CR, LF, tab, 26 and 128-255 included).
void appendText(BulletinWriter& writer, const std::uint8_t* bytes, std::size_t count);
/// Appends a zero-terminated text.
void appendText(BulletinWriter& writer, const char* words);
/// Appends a short string's counted bytes.
template <std::size_t N>
void appendText(BulletinWriter& writer, const text::ShortString<N>& value) {
  appendText(writer, value.data(), value.size());
}
/// A byte of a name from the board's data (a user's, a file's) as every output
/// carries it: 10, 13, 26 and 27 as a blank, so no name can add a line, a
/// script command, an end of file or an escape sequence; every other byte
/// unchanged.
constexpr std::uint8_t nameByte(std::uint8_t byte) {
  return byte == 10 || byte == 13 || byte == 26 || byte == 27 ? ' ' : byte;
}
/// Appends a name from the board's data, each byte as `nameByte` gives it.
void appendName(BulletinWriter& writer, const std::uint8_t* bytes, std::size_t count);
template <std::size_t N>
void appendName(BulletinWriter& writer, const text::ShortString<N>& name) {
  appendName(writer, name.data(), name.size());
}
/// Appends a number in decimal at its least width, "-" before a negative.
void appendNumber(BulletinWriter& writer, std::int64_t value);
/// Appends CR LF.
void appendLineEnd(BulletinWriter& writer);
/// Passes the last bytes on and closes; ends the run on failure.
void closeBulletin(BulletinWriter& writer);

}  // namespace bulletin
