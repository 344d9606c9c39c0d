// What both hosts' error mappings share: an I/O error is told apart by the
// way the failing call moved data.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

/// Which way the failing call moved data: an I/O error is a read fault
/// (kDosReadFault) or a write fault (kDosWriteFault), a general failure
/// (kDosGeneralFailure) otherwise.
enum class Transfer { kNone, kRead, kWrite };

/// The DOS number of a device's I/O error on a transfer.
inline std::uint16_t deviceFault(Transfer transfer) {
  if (transfer == Transfer::kRead) return kDosReadFault;
  if (transfer == Transfer::kWrite) return kDosWriteFault;
  return kDosGeneralFailure;
}

}  // namespace platform
