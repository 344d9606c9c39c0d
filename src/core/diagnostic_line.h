// One line of text for standard error, built in fixed storage: plain UTF-8,
// with whatever a path holds that is no printable text shown escaped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace core {

/// Room for a line: its words and a path whose every byte is escaped.
inline constexpr std::size_t kDiagnosticRoom = 4 * platform::kHostPathRoom + 512;

/// A line being built; what does not fit is dropped, the line end always fits.
struct DiagnosticLine {
  char bytes[kDiagnosticRoom];
  std::size_t length = 0;
};

/// Starts a line with "tallyup: ".
void startDiagnostic(DiagnosticLine& line);
/// Appends text of the program's own, as it stands.
void addWords(DiagnosticLine& line, const char* words);
/// Appends text from outside (a path, a setting's value) by the rule of
/// text/outside_text.h: valid UTF-8 stays as it is; control bytes, bytes not
/// part of valid UTF-8 and the characters that steer a terminal (C1 controls,
/// bidirectional controls, line and paragraph separators) are written as
/// \xhh for each of their bytes.
void addOutsideText(DiagnosticLine& line, const char* outside, std::size_t length);
void addOutsideText(DiagnosticLine& line, const char* outside);
/// Appends a number in decimal.
void addNumber(DiagnosticLine& line, std::int64_t value);
/// Appends "(DOS error N)" and the line end.
void endDiagnostic(DiagnosticLine& line, std::uint16_t dosError);
/// Appends the line end alone.
void endDiagnostic(DiagnosticLine& line);

}  // namespace core
