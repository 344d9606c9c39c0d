/*
 * Gathers a web file's bytes in the buffer of the WebFile and hands them to the platform's output
 * in larger pieces. beginWebFile comes first, the appends follow, and finishWebFile ends it. The
 * error field links them: once it is set, later appends add nothing and the finish returns it.
 */
#include "bulletin/web_file.h"

#include <cstring>

#include "bulletin/buffered_append.h"

namespace bulletin {

namespace {

// After a failure the bytes are dropped, so the buffer always has room again.
void passBuffer(WebFile& web) {
  if (web.error != 0) web.buffered = 0;
  if (web.buffered == 0) return;
  web.error =
      platform::writeOutput(&web.file, web.buffer, static_cast<std::uint32_t>(web.buffered));
  web.buffered = 0;
  // Abandoned at the failing write itself, since finishWebFile returns early on an error and
  // leaves the file alone.
  if (web.error != 0) platform::abandonOutput(&web.file);
}

}  // namespace

std::uint16_t beginWebFile(WebFile& web, const char* folder, const char* name) {
  web.buffered = 0;
  web.error = platform::beginHostOutput(folder, name, &web.file);
  return web.error;
}

void appendWeb(WebFile& web, const void* bytes, std::size_t count) {
  if (web.error != 0) return;
  appendBuffered(web.buffer, web.buffered, static_cast<const std::uint8_t*>(bytes), count,
                 [&web] { passBuffer(web); });
}

void appendWeb(WebFile& web, const char* text) { appendWeb(web, text, std::strlen(text)); }

std::uint16_t finishWebFile(WebFile& web) {
  passBuffer(web);
  if (web.error != 0) return web.error;
  web.error = platform::finishOutput(&web.file);
  return web.error;
}

}  // namespace bulletin
