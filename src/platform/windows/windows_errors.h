// The host's failures as the DOS error numbers tallyup reports.
#pragma once

#include <cstdint>

namespace platform {

/// Which way the failing call moved data: an I/O error is a read fault (161)
/// or a write fault (160).
enum class Transfer { kNone, kRead, kWrite };

/// Maps a Windows error code (GetLastError) onto its DOS number.
std::uint16_t dosErrorFromWindows(unsigned long code, Transfer transfer);

/// The DOS number of the calling thread's last Windows error.
std::uint16_t lastDosError(Transfer transfer);

}  // namespace platform
