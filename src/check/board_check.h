// A check before the first night: what a run needs, looked at without
// writing anything, one line a check on standard output.
#pragma once

#include <cstdint>

namespace check {

/// Checks the drive folder, the area list and every file list (opened for
/// reading, records counted), the user file, the graphics and compiler
/// folders (writable), COMSPEC (startable) and, when COMSPEC names the
/// bridge, the bridge's own check. Returns the exit code: 0 when all hold,
/// else 1.
std::uint8_t checkBoard();

}  // namespace check
