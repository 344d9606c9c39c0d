#include "bulletin/web_file.h"

#include <cstring>

namespace bulletin {

namespace {

void passBuffer(WebFile& web) {
  if (web.buffered == 0 || web.error != 0) return;
  web.error =
      platform::writeOutput(&web.file, web.buffer, static_cast<std::uint32_t>(web.buffered));
  web.buffered = 0;
  if (web.error != 0) platform::abandonOutput(&web.file);
}

}  // namespace

std::uint16_t beginWebFile(WebFile& web, const char* folder, const char* name) {
  web.buffered = 0;
  web.error = platform::beginHostOutput(folder, name, &web.file);
  return web.error;
}

void appendWeb(WebFile& web, const void* bytes, std::size_t count) {
  const auto* next = static_cast<const std::uint8_t*>(bytes);
  while (count > 0 && web.error == 0) {
    std::size_t room = sizeof web.buffer - web.buffered;
    std::size_t take = count < room ? count : room;
    std::memcpy(web.buffer + web.buffered, next, take);
    web.buffered += take;
    next += take;
    count -= take;
    if (web.buffered == sizeof web.buffer) passBuffer(web);
  }
}

void appendWeb(WebFile& web, const char* text) { appendWeb(web, text, std::strlen(text)); }

std::uint16_t finishWebFile(WebFile& web) {
  passBuffer(web);
  if (web.error != 0) return web.error;
  web.error = platform::finishOutput(&web.file);
  return web.error;
}

}  // namespace bulletin
