/*
 * Repeats WriteFile from where the last call stopped, since one call may take only part.
 */
#include "platform/windows/write_all.h"

namespace platform {

bool writeAll(HANDLE handle, const void* bytes, std::size_t count) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    DWORD written = 0;
    // Zero bytes taken also ends it, or the loop would never finish.
    if (!WriteFile(handle, next, static_cast<DWORD>(count), &written, nullptr) || written == 0) {
      return false;
    }
    next += written;
    count -= written;
  }
  return true;
}

}  // namespace platform
