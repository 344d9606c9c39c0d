#include "core/run.h"

#include "core/diagnostics.h"
#include "platform/platform.h"

namespace core {

namespace {

CloseOnExit closer = nullptr;  ///< what closes on every way out (the console)

// The shared exit path: show pending output, hand the break key back, then
// leave without running any exit handler of the program's own.
void closeRun() {
  if (closer != nullptr) closer();
  platform::restoreBreakHandler();
}

void hexDigits(std::uint16_t value, char* out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i) {
    out[i] = kHex[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
}

// The report line for an error, as failRun writes it ("Runtime error 003 at
// 0031:0001." and CR LF) into `line`, kReportLength bytes.
constexpr int kReportLength = 33;
void formatRuntimeError(std::uint16_t errorNumber, ErrorSite site, char* line) {
  static const char kHead[] = "Runtime error ";
  int at = 0;
  for (const char* c = kHead; *c != '\0'; ++c) line[at++] = *c;
  unsigned code = errorNumber & 0xFF;
  line[at++] = static_cast<char>('0' + code / 100);
  line[at++] = static_cast<char>('0' + code / 10 % 10);
  line[at++] = static_cast<char>('0' + code % 10);
  for (const char* c = " at "; *c != '\0'; ++c) line[at++] = *c;
  hexDigits(site.module, line + at);
  at += 4;
  line[at++] = ':';
  hexDigits(site.check, line + at);
  at += 4;
  line[at++] = '.';
  line[at++] = '\r';
  line[at++] = '\n';
}

}  // namespace

void startRun() {
  platform::guardStandardStreams();
  platform::openDrive();
  platform::installBreakHandler();
  platform::takeOverOutsideSignals();
}

void closeOnExit(CloseOnExit close) { closer = close; }

void endRun(std::uint8_t exitCode) {
  closeRun();
  writeNotedFailure();
  platform::exitProcess(exitCode);
}

void failRun(std::uint16_t errorNumber, ErrorSite site, const char* dosPath) {
  char line[kReportLength];
  // Named before the close: a path is translated from the directory the
  // failure found.
  noteSiteFailure(site, dosPath, errorNumber);
  closeRun();
  formatRuntimeError(errorNumber, site, line);
  platform::writeStandardOutput(line, sizeof line);
  writeNotedFailure();
  platform::exitProcess(static_cast<std::uint8_t>(errorNumber & 0xFF));
}

}  // namespace core
