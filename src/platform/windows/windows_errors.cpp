#include "platform/windows/windows_errors.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

// Windows kept the DOS error numbers: the codes up to DOS's last extended
// error mean what they meant there, and the device errors 19 to 31 are the
// critical-error codes 0 to 12, which the program reports as 150 plus the code.
std::uint16_t dosErrorFromWindows(unsigned long code, Transfer transfer) {
  switch (code) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return 101;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return 3;
    case ERROR_ALREADY_EXISTS:
      return 5;
    case ERROR_IO_DEVICE:
      if (transfer == Transfer::kRead) return 161;
      if (transfer == Transfer::kWrite) return 160;
      return 162;
    default:
      break;
  }
  if (code >= ERROR_WRITE_PROTECT && code <= ERROR_GEN_FAILURE) {
    return static_cast<std::uint16_t>(150 + (code - ERROR_WRITE_PROTECT));
  }
  if (code > 0 && code <= 88) return static_cast<std::uint16_t>(code);
  return 162;  // anything else the device or the host failed at
}

std::uint16_t lastDosError(Transfer transfer) {
  return dosErrorFromWindows(GetLastError(), transfer);
}

}  // namespace platform
