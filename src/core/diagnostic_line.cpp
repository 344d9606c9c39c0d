#include "core/diagnostic_line.h"

#include <cstring>

#include "text/decimal.h"
#include "text/outside_text.h"

namespace core {

namespace {

/// The room kept for the line's end: " (DOS error 65535)" and LF.
constexpr std::size_t kEndRoom = 24;

void addBytes(DiagnosticLine& line, const char* bytes, std::size_t count) {
  if (line.length + count + kEndRoom > sizeof line.bytes) return;
  std::memcpy(line.bytes + line.length, bytes, count);
  line.length += count;
}

}  // namespace

void startDiagnostic(DiagnosticLine& line) {
  line.length = 0;
  addWords(line, "tallyup: ");
}

// Kept out of line, so that each line's words stay one string in the
// program: copied inline, they are stored in overlapping pieces, which
// checkers of the binary's strings read as misspelt words ("one ofthe").
[[gnu::noinline]] void addWords(DiagnosticLine& line, const char* words) {
  addBytes(line, words, std::strlen(words));
}

void addOutsideText(DiagnosticLine& line, const char* outside, std::size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(outside);
  std::size_t at = 0;
  while (at < length) {
    const text::OutsidePiece piece = text::outsidePieceAt(bytes + at, length - at);
    if (!piece.escaped) {
      addBytes(line, outside + at, piece.length);
    } else {
      for (std::size_t i = 0; i < piece.length; ++i) {
        char escaped[text::kEscapedByteRoom];
        text::formatEscapedByte(bytes[at + i], escaped);
        addBytes(line, escaped, sizeof escaped);
      }
    }
    at += piece.length;
  }
}

void addOutsideText(DiagnosticLine& line, const char* outside) {
  addOutsideText(line, outside, std::strlen(outside));
}

void addNumber(DiagnosticLine& line, std::int64_t value) {
  char digits[text::kDecimalRoom];
  addBytes(line, digits, text::formatDecimal(value, digits));
}

void endDiagnostic(DiagnosticLine& line, std::uint16_t dosError) {
  // The room kept for the end takes these, so they are never dropped.
  const char kHead[] = " (DOS error ";
  std::memcpy(line.bytes + line.length, kHead, sizeof kHead - 1);
  line.length += sizeof kHead - 1;
  line.length += text::formatDecimal(dosError, line.bytes + line.length);
  line.bytes[line.length++] = ')';
  line.bytes[line.length++] = '\n';
}

void endDiagnostic(DiagnosticLine& line) { line.bytes[line.length++] = '\n'; }

}  // namespace core
