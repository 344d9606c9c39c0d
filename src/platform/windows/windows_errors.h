// The host's failures as the DOS error numbers tallyup reports.
#pragma once

#include <cstdint>

#include "platform/transfer.h"

namespace platform {

/// Maps a Windows error code (GetLastError) onto its DOS number.
std::uint16_t dosErrorFromWindows(unsigned long code, Transfer transfer);

/// The DOS number of the calling thread's last Windows error.
std::uint16_t lastDosError(Transfer transfer);

}  // namespace platform
