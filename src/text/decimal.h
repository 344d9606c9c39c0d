// The system's one number rendering: least width, "-" for negatives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace text {

/// Room enough for any 64-bit value with its sign.
inline constexpr std::size_t kDecimalRoom = 20;

/// Writes `value` in decimal into `out` (no fill, no plus sign, no grouping)
/// and returns the number of bytes written.
std::size_t formatDecimal(std::int64_t value, char* out);

}  // namespace text
