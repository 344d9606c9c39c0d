#include "text/code_set.h"

#include "text/ascii_case.h"
#include "text/cp437.h"

namespace text {

namespace {

// Stand-ins for bytes 0 to 31 (faces, suits, notes, arrows and the like).
constexpr char kLowStandIns[] = " oo*****#o#*****><|!PS-|^v><L-^v";

// Stand-ins for bytes 127 to 255: the house, accented letters, money, shades,
// box lines, blocks, Greek letters and signs, the square, the hard blank.
constexpr char kHighStandIns[] =
    "^CueaaaaceeeiiiAAEaAooouuyOUcLYP"
    "faiounNao?--24!<>###|++++++|++++"
    "+++++-++++++++=+++++++++++++####"
    "#aBGpSsutFTOd8fen=+><()/~o..vn2#"
    " ";
static_assert(sizeof kLowStandIns == 33 && sizeof kHighStandIns == 130);

// The names compared with ASCII letters in lower case, other bytes unchanged;
// "-", "_" and blanks in `name` dropped.
bool sameName(const char* name, const char* known) {
  for (;; ++name) {
    const char c = *name;
    if (c == '-' || c == '_' || c == ' ') continue;
    if (asciiLower(c) != *known) return false;
    if (c == '\0') return true;
    ++known;
  }
}

}  // namespace

CodeSet codeSetNamed(const char* name) {
  if (name == nullptr) return CodeSet::kAscii;
  static constexpr const char* kUtf8Names[] = {"utf8", "cp65001"};
  static constexpr const char* kCp437Names[] = {"ibm437", "cp437", "437", "cspc8codepage437"};
  for (const char* utf8 : kUtf8Names) {
    if (sameName(name, utf8)) return CodeSet::kUtf8;
  }
  for (const char* cp437 : kCp437Names) {
    if (sameName(name, cp437)) return CodeSet::kCp437;
  }
  return CodeSet::kAscii;
}

char asciiStandIn(std::uint8_t byte) {
  if (byte < 32) return kLowStandIns[byte];
  if (byte < 127) return static_cast<char>(byte);
  return kHighStandIns[byte - 127];
}

std::size_t encodeGlyph(CodeSet codeSet, std::uint8_t byte, char* out) {
  switch (codeSet) {
    case CodeSet::kUtf8:
      return cp437Utf8(byte, out);
    case CodeSet::kCp437:
      out[0] = byte < 32 || byte == 127 ? asciiStandIn(byte) : static_cast<char>(byte);
      return 1;
    case CodeSet::kAscii:
      break;
  }
  out[0] = asciiStandIn(byte);
  return 1;
}

}  // namespace text
