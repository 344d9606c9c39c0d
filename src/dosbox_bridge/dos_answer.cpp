/*
 * Walks the screen's text line by line and stops at the first line matching a known DOS refusal.
 */
#include "dosbox_bridge/dos_answer.h"

namespace dosbox_bridge {

DosAnswer findDosAnswer(const std::string& screen) {
  static const char kIllegal[] = "Illegal command: ";
  static const char* const kOthers[] = {"File not found", "Bad command or file name"};
  std::size_t at = 0;
  while (at < screen.size()) {
    std::size_t end = screen.find('\n', at);
    if (end == std::string::npos) end = screen.size();
    const std::string line = screen.substr(at, end - at);
    at = end + 1;
    if (line.rfind(kIllegal, 0) == 0) {
      // The array's size counts its NUL, hence the minus one: "Illegal command: QZ." leaves "QZ."
      // and then, one dot dropped, "QZ".
      std::string command = line.substr(sizeof kIllegal - 1);
      if (!command.empty() && command.back() == '.') command.pop_back();
      return {line, command};
    }
    for (const char* other : kOthers) {
      if (line == other) return {line, ""};
    }
  }
  return {};
}

}  // namespace dosbox_bridge
