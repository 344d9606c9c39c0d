// The character set a terminal shows text in, and how a code page 437 byte's
// glyph is written in it. Both hosts' screens make the same choice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/cp437.h"

namespace text {

/// What the person's terminal takes: every glyph as UTF-8, the code page 437
/// bytes themselves (BBS terminal programs), or ASCII only.
enum class CodeSet { kUtf8, kCp437, kAscii };

/// The code set a locale's code set name stands for ("UTF-8", "IBM437",
/// "CP437", "ANSI_X3.4-1968", a Windows code page as "CP850"): case, '-', '_'
/// and blanks do not count; any name not known is ASCII.
CodeSet codeSetNamed(const char* name);

/// The ASCII character that stands in for a byte's glyph, one cell for one
/// cell: printable ASCII as it is, box lines as '-', '=', '|' and '+', blocks
/// and shades as '#', letters without their accents, byte 0 a blank.
char asciiStandIn(std::uint8_t byte);

/// Writes a byte's glyph in the code set into `out` (kGlyphRoom bytes)
/// and returns its length. What it writes is never a control character: in
/// code page 437 the bytes 0 to 31 and 127 get their ASCII stand-ins.
std::size_t encodeGlyph(CodeSet codeSet, std::uint8_t byte, char* out);

}  // namespace text
