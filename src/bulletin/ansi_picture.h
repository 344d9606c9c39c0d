// The picture of the ANSI bulletin for the web page: a PNG drawn by
// libansilove with its defaults (80 columns, the code page 437 8x16 font),
// the picture its ansilove command draws of the same file. The library stays
// behind this header; a build without it has a stand-in that draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bulletin {

/// Whether this build draws pictures at all.
bool drawsAnsiPictures();

/// Draws ANSI text; the PNG's bytes stay valid until releaseAnsiPicture.
/// False when it cannot be drawn, `*why` then saying why in words.
bool drawAnsiPicture(const std::uint8_t* ansi, std::size_t count, const std::uint8_t** png,
                     std::size_t* size, const char** why);

/// Gives back what the last drawing holds; nothing when there is none.
void releaseAnsiPicture();

}  // namespace bulletin
