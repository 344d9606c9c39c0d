/*
 * Tests whether strings fit on one DOS batch line or inside its quotes, and builds changed copies
 * for batch lines and for a person to read.
 */
#include "dosbox_bridge/host_text.h"

#include "text/outside_text.h"

namespace dosbox_bridge {

bool isOneLine(const std::string& line) {
  // Unsigned, because bytes from 128 up would be negative in a signed char and fail the test
  // against 32.
  for (unsigned char c : line) {
    if (c < 32 || c == 127) return false;
  }
  return true;
}

bool isPlainHostPath(const std::string& path) {
  if (!isOneLine(path)) return false;
  return path.find_first_of("\"<>|%") == std::string::npos;
}

std::string withPercentDoubled(const std::string& commandLine) {
  std::string doubled;
  for (char c : commandLine) {
    doubled += c;
    if (c == '%') doubled += c;
  }
  return doubled;
}

std::string shownOutside(const std::string& outside) {
  std::string shown;
  const auto* bytes = reinterpret_cast<const unsigned char*>(outside.data());
  for (std::size_t at = 0; at < outside.size();) {
    const text::OutsidePiece piece = text::outsidePieceAt(bytes + at, outside.size() - at);
    if (!piece.escaped) {
      shown.append(outside, at, piece.length);
    } else {
      for (std::size_t i = 0; i < piece.length; ++i) {
        char escaped[text::kEscapedByteRoom];
        text::formatEscapedByte(bytes[at + i], escaped);
        // Appended by array size, not up to a NUL, so formatEscapedByte has to fill the whole
        // array.
        shown.append(escaped, sizeof escaped);
      }
    }
    at += piece.length;
  }
  return shown;
}

}  // namespace dosbox_bridge
