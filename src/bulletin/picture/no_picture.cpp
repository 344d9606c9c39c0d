// The stand-in for a build without libansilove: no picture is drawn, and the
// web page is written alone.
#include "bulletin/ansi_picture.h"

namespace bulletin {

bool drawsAnsiPictures() { return false; }

bool drawAnsiPicture(const std::uint8_t*, std::size_t, const std::uint8_t**, std::size_t*,
                     const char** why) {
  *why = "this build draws no pictures";
  return false;
}

void releaseAnsiPicture() {}

}  // namespace bulletin
