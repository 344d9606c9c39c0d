#include "core/diagnostic_output.h"

#include <cstring>

#include "platform/platform.h"

namespace core {

namespace {

/// Room for what waits for the end of the run: a few dozen lines, and what
/// the interpreter wrote. What does not fit is dropped whole.
constexpr std::size_t kKeptRoom = 64 * 1024;

char kept[kKeptRoom];
std::size_t keptLength = 0;
bool screenGivenBack = false;

// Both decided once: the streams a run was started with do not change.
bool onScreen() {
  static int screen = -1;
  if (screen < 0) screen = platform::standardErrorIsScreen() ? 1 : 0;
  return screen == 1;
}

bool toJournal() {
  static int journal = -1;
  if (journal < 0) journal = platform::standardErrorIsJournal() ? 1 : 0;
  return journal == 1;
}

void keep(const char* bytes, std::size_t count) {
  if (count > kKeptRoom - keptLength) return;
  std::memcpy(kept + keptLength, bytes, count);
  keptLength += count;
}

}  // namespace

bool linesWaitForScreen() { return onScreen() && !screenGivenBack; }

void emitLine(const DiagnosticLine& line, Priority priority) {
  if (linesWaitForScreen()) {
    keep(line.bytes, line.length);
    return;
  }
  if (!toJournal()) {
    platform::writeStandardError(line.bytes, line.length);
    return;
  }
  const char prefix[3] = {'<', static_cast<char>('0' + static_cast<int>(priority)), '>'};
  // One write, so the journal never sees the priority apart from its line.
  static char withPriority[sizeof prefix + kDiagnosticRoom];
  std::memcpy(withPriority, prefix, sizeof prefix);
  std::memcpy(withPriority + sizeof prefix, line.bytes, line.length);
  platform::writeStandardError(withPriority, line.length + sizeof prefix);
}

void keepForAfterRun(const char* bytes, std::size_t count) { keep(bytes, count); }

void writeKeptLines() {
  screenGivenBack = true;
  if (keptLength == 0) return;
  platform::writeStandardError(kept, keptLength);
  keptLength = 0;
}

}  // namespace core
