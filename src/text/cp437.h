// Code page 437 as a screen shows it: every byte as its Unicode glyph.
#pragma once

#include <cstddef>
#include <cstdint>

namespace text {

/// Room for any glyph in any code set: its UTF-8 form is the longest.
inline constexpr std::size_t kGlyphRoom = 3;

/// The Unicode code point of a code page 437 byte. The control bytes 1 to 31
/// and 127 give their glyphs (☺, ←, ⌂ ...), byte 0 a blank, so no byte ever
/// maps to a control character.
std::uint16_t cp437CodePoint(std::uint8_t byte);

/// Writes the byte's glyph in UTF-8 into `out` and returns its length (1 to 3).
std::size_t cp437Utf8(std::uint8_t byte, char* out);

}  // namespace text
