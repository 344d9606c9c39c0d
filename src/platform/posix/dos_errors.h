// The host's failures as the DOS error numbers tallyup reports.
#pragma once

#include <cstdint>

#include "platform/transfer.h"

namespace platform {

/// Maps an errno value onto its DOS number.
std::uint16_t dosErrorFromErrno(int error, Transfer transfer);

}  // namespace platform
