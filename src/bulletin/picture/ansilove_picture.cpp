// The picture drawn by libansilove, from the bytes in memory: what its
// ansilove command does with a file that has no SAUCE record (the options as
// ansilove_init leaves them, the ANSI loader), without reading the file again.
// The library is loaded at the first drawing, so a run that draws no picture
// never loads it (or the image libraries it needs).
#include <ansilove.h>
#include <dlfcn.h>
#include <sys/mman.h>  // MAP_FAILED: the context's mark for "no file mapped"

#include "bulletin/ansi_picture.h"

namespace bulletin {

namespace {

// The library's calls, once it is loaded.
struct AnsiloveCalls {
  decltype(&ansilove_init) init;
  decltype(&ansilove_ansi) ansi;
  decltype(&ansilove_clean) clean;
  decltype(&ansilove_error) error;
};

AnsiloveCalls calls;
bool loaded = false;
ansilove_ctx context;
bool drawn = false;

template <typename Call>
bool find(void* library, const char* name, Call* call) {
  *call = reinterpret_cast<Call>(dlsym(library, name));
  return *call != nullptr;
}

// Loads the library once; false, with the loader's words, when it cannot be.
bool loadLibrary(const char** why) {
  if (loaded) return true;
  void* library = dlopen(TALLYUP_ANSILOVE_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr || !find(library, "ansilove_init", &calls.init) ||
      !find(library, "ansilove_ansi", &calls.ansi) ||
      !find(library, "ansilove_clean", &calls.clean) ||
      !find(library, "ansilove_error", &calls.error)) {
    const char* words = dlerror();
    *why = words != nullptr ? words : "libansilove cannot be loaded";
    return false;
  }
  loaded = true;
  return true;
}

// The library's words for its last error.
const char* errorWords() {
  const char* words = calls.error(&context);
  return words != nullptr ? words : "the drawing failed";
}

}  // namespace

bool drawsAnsiPictures() { return true; }

bool drawAnsiPicture(const std::uint8_t* ansi, std::size_t count, const std::uint8_t** png,
                     std::size_t* size, const char** why) {
  releaseAnsiPicture();
  if (!loadLibrary(why)) return false;
  ansilove_options options;
  if (calls.init(&context, &options) != 0) {
    *why = errorWords();
    return false;
  }
  drawn = true;
  // The library only reads the buffer; it is handed back before the clean,
  // which would unmap a mapped file.
  context.buffer = const_cast<std::uint8_t*>(ansi);
  context.length = count;
  const int result = calls.ansi(&context, &options);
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
  calls.clean(&context);
  drawn = false;
}

}  // namespace bulletin
