// The picture drawn by libansilove, from the bytes in memory: what its
// ansilove command does with a file that has no SAUCE record (the options as
// ansilove_init leaves them, the ANSI loader), without reading the file again.
#include <ansilove.h>
#include <sys/mman.h>  // MAP_FAILED: the context's mark for "no file mapped"

#include "bulletin/ansi_picture.h"

namespace bulletin {

namespace {

ansilove_ctx context;
bool drawn = false;

// The library's words for its last error.
const char* errorWords() {
  const char* words = ansilove_error(&context);
  return words != nullptr ? words : "the drawing failed";
}

}  // namespace

bool drawsAnsiPictures() { return true; }

bool drawAnsiPicture(const std::uint8_t* ansi, std::size_t count, const std::uint8_t** png,
                     std::size_t* size, const char** why) {
  releaseAnsiPicture();
  ansilove_options options;
  if (ansilove_init(&context, &options) != 0) {
    *why = errorWords();
    return false;
  }
  drawn = true;
  // The library only reads the buffer; it is handed back before the clean,
  // which would unmap a mapped file.
  context.buffer = const_cast<std::uint8_t*>(ansi);
  context.length = count;
  const int result = ansilove_ansi(&context, &options);
  context.buffer = static_cast<std::uint8_t*>(MAP_FAILED);
  if (result != 0 || context.png.buffer == nullptr || context.png.length <= 0) {
    *why = errorWords();
    releaseAnsiPicture();
    return false;
  }
  *png = context.png.buffer;
  *size = static_cast<std::size_t>(context.png.length);
  return true;
}

void releaseAnsiPicture() {
  if (!drawn) return;
  ansilove_clean(&context);
  drawn = false;
}

}  // namespace bulletin
