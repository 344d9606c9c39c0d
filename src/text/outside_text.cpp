#include "text/outside_text.h"

#include <cstdint>

namespace text {

namespace {

// The length of the valid UTF-8 sequence at `bytes` and its code point (0
// when there is none): shortest forms only, no surrogates, nothing above
// U+10FFFF.
std::size_t sequenceAt(const unsigned char* bytes, std::size_t left, std::uint32_t* code) {
  const unsigned char lead = bytes[0];
  std::size_t length;
  std::uint32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, *code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, *code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, *code = lead & 0x07;
  } else {
    return 0;
  }
  if (length > left) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return 0;
    *code = *code << 6 | (bytes[i] & 0x3F);
  }
  if (*code < least || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return 0;
  return length;
}

// A character that steers how a terminal shows what follows it.
bool steers(std::uint32_t code) {
  return (code >= 0x80 && code <= 0x9F) || code == 0x061C || code == 0x200E || code == 0x200F ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
         code == 0x2028 || code == 0x2029;
}

}  // namespace

void formatEscapedByte(unsigned char byte, char* out) {
  static const char kHex[] = "0123456789abcdef";
  out[0] = '\\';
  out[1] = 'x';
  out[2] = kHex[byte >> 4];
  out[3] = kHex[byte & 0xF];
}

OutsidePiece outsidePieceAt(const unsigned char* bytes, std::size_t left) {
  const unsigned char lead = bytes[0];
  if (lead < 0x80) return {1, lead < 0x20 || lead == 0x7F};
  std::uint32_t code = 0;
  const std::size_t length = sequenceAt(bytes, left, &code);
  if (length == 0) return {1, true};
  return {length, steers(code)};
}

}  // namespace text
