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

}  // namespace dosbox_bridge
