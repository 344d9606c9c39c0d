/*
 * Looks a name up in the environment block by comparing a capitalised "NAME=" with the start of
 * each entry, and copies what follows into a short string.
 */
#include "core/environment.h"

#include <cstring>

#include "text/ascii_case.h"

namespace core {
namespace {

/// Longest name looked up; a longer one is cut.
constexpr int kEnvironmentNameRoom = 31;

}  // namespace

bool lookupEnvironment(const char* const* block, const char* name, text::ShortString<255>& value) {
  char wanted[kEnvironmentNameRoom + 1];
  std::size_t length = 0;
  for (; name[length] != '\0' && length < kEnvironmentNameRoom; ++length) {
    wanted[length] = text::asciiUpper(name[length]);
  }
  // With the "=" included, a search for TEMP does not stop at TEMPDIR=.
  wanted[length++] = '=';

  value.clear();
  if (block == nullptr) return false;
  for (const char* const* entry = block; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, wanted, length) != 0) continue;
    const char* rest = *entry + length;
    std::size_t restLength = 0;
    while (restLength < 255 && rest[restLength] != '\0') ++restLength;
    value.assign(reinterpret_cast<const std::uint8_t*>(rest), restLength);
    // Exactly 255 characters end on the terminator and count as whole; a 256th makes this true.
    return rest[restLength] != '\0';
  }
  return false;
}

}  // namespace core
