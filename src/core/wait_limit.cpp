/*
 * Reads a digit string into a number of seconds, capped at the longest wait.
 */
#include "core/wait_limit.h"

namespace core {

bool parseWholeSeconds(const text::ShortString<255>& value, std::uint64_t* seconds) {
  if (value.size() == 0) return false;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::uint8_t digit = value.data()[i];
    if (digit < '0' || digit > '9') return false;
    total = total * 10 + (digit - '0');
    // Capped at each digit, the total cannot overflow however long the value, and later characters
    // are still checked.
    if (total > kLongestLockWaitSeconds) total = kLongestLockWaitSeconds;
  }
  *seconds = total;
  return true;
}

}  // namespace core
