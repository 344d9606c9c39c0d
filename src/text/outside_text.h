// The one rule for text from outside (a path, a setting's value, a line of a
// configuration) in a line either program writes for a person to read: what
// could change how a terminal shows the rest of the line is escaped.
#pragma once

#include <cstddef>

namespace text {

/// Room for one byte escaped: "\xhh".
inline constexpr std::size_t kEscapedByteRoom = 4;

/// Writes `byte` as "\xhh" (lower-case hex) into `out`.
void formatEscapedByte(unsigned char byte, char* out);

/// One piece of outside text: `length` bytes from where it was asked,
/// written as they are, or, when `escaped`, each as "\xhh".
struct OutsidePiece {
  std::size_t length;
  bool escaped;
};

/// The piece at `bytes` (`left` of them, at least one): printable ASCII and
/// valid UTF-8 (shortest forms, no surrogates, nothing above U+10FFFF) stay
/// as they are, one character a piece. Escaped: each control byte (0 to 31,
/// 127), each byte that is not part of valid UTF-8 (a lone 0x80 to 0x9F
/// among them), and the whole of each character that steers a terminal or
/// the line's direction: the C1 controls U+0080 to U+009F, the marks and
/// embeddings U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069,
/// and the separators U+2028 and U+2029.
OutsidePiece outsidePieceAt(const unsigned char* bytes, std::size_t left);

}  // namespace text
