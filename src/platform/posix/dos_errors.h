// The host's failures as the DOS error numbers tallyup reports.
#pragma once

#include <cstdint>

namespace platform {

/// Which way the failing call moved data: an I/O error is a read fault (161)
/// or a write fault (160).
enum class Transfer { kNone, kRead, kWrite };

/// Maps an errno value onto its DOS number.
std::uint16_t dosErrorFromErrno(int error, Transfer transfer);

}  // namespace platform
