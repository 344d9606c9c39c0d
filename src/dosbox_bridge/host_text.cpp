#include "dosbox_bridge/host_text.h"

namespace dosbox_bridge {

bool isOneLine(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return false;
  }
  return true;
}

bool isPlainHostPath(const std::string& path) {
  if (!isOneLine(path)) return false;
  return path.find_first_of("\"<>|%") == std::string::npos;
}

std::string withPercentDoubled(const std::string& text) {
  std::string doubled;
  for (char c : text) {
    doubled += c;
    if (c == '%') doubled += c;
  }
  return doubled;
}

std::string shownText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 32 || c == 127) {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace dosbox_bridge
