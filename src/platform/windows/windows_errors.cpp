#include "platform/windows/windows_errors.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

// Windows kept the DOS error numbers: the codes up to DOS's last extended
// error mean what they meant there, and the device errors 19 to 31 are the
// critical-error codes 0 to 12, which the program reports as kDosDeviceErrorBase plus the code.
std::uint16_t dosErrorFromWindows(unsigned long code, Transfer transfer) {
  switch (code) {
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return kDosShortWrite;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return kDosPathNotFound;
    case ERROR_ALREADY_EXISTS:
      return kDosAccessDenied;
    case ERROR_IO_DEVICE:
      return deviceFault(transfer);
    default:
      break;
  }
  if (code >= ERROR_WRITE_PROTECT && code <= ERROR_GEN_FAILURE) {
    return static_cast<std::uint16_t>(kDosDeviceErrorBase + (code - ERROR_WRITE_PROTECT));
  }
  if (code > 0 && code <= kDosLastServiceError) return static_cast<std::uint16_t>(code);
  return kDosGeneralFailure;  // anything else the device or the host failed at
}

std::uint16_t lastDosError(Transfer transfer) {
  return dosErrorFromWindows(GetLastError(), transfer);
}

}  // namespace platform
