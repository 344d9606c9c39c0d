#include "core/diagnostic_line.h"

#include <cstring>

#include "text/decimal.h"

namespace core {

namespace {

/// The room kept for the line's end: " (DOS error 65535)" and LF.
constexpr std::size_t kEndRoom = 24;

void addBytes(DiagnosticLine& line, const char* bytes, std::size_t count) {
  if (line.length + count + kEndRoom > sizeof line.bytes) return;
  std::memcpy(line.bytes + line.length, bytes, count);
  line.length += count;
}

void addEscaped(DiagnosticLine& line, unsigned char byte) {
  static const char kHex[] = "0123456789abcdef";
  const char escaped[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
  addBytes(line, escaped, sizeof escaped);
}

// The length of the valid UTF-8 sequence at `text` (0 when there is none):
// shortest forms only, no surrogates, nothing above U+10FFFF.
std::size_t sequenceLength(const unsigned char* text, std::size_t left) {
  const unsigned char lead = text[0];
  std::size_t length;
  std::uint32_t least;
  std::uint32_t code;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (length > left) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    code = code << 6 | (text[i] & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;  // the C1 controls
  return length;
}

}  // namespace

void startDiagnostic(DiagnosticLine& line) {
  line.length = 0;
  addWords(line, "tallyup: ");
}

void addWords(DiagnosticLine& line, const char* words) {
  addBytes(line, words, std::strlen(words));
}

void addOutsideText(DiagnosticLine& line, const char* text, std::size_t length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t at = 0;
  while (at < length) {
    const unsigned char byte = bytes[at];
    if (byte >= 0x20 && byte < 0x7F) {
      addBytes(line, text + at, 1);
      ++at;
      continue;
    }
    const std::size_t sequence = byte < 0x80 ? 0 : sequenceLength(bytes + at, length - at);
    if (sequence > 0) {
      addBytes(line, text + at, sequence);
      at += sequence;
      continue;
    }
    // A C1 control is valid UTF-8 but escaped byte by byte all the same.
    const std::size_t count =
        byte == 0xC2 && at + 1 < length && bytes[at + 1] >= 0x80 && bytes[at + 1] <= 0x9F ? 2 : 1;
    for (std::size_t i = 0; i < count; ++i) addEscaped(line, bytes[at + i]);
    at += count;
  }
}

void addOutsideText(DiagnosticLine& line, const char* text) {
  addOutsideText(line, text, std::strlen(text));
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
