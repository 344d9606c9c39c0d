#include "dosbox_bridge/board_conf.h"

#include <sstream>

#include "text/ascii_case.h"

namespace dosbox_bridge {
namespace {

std::string lowerCase(std::string text) {
  for (char& c : text) c = ::text::asciiLower(c);
  return text;
}

std::string trimmed(const std::string& line) {
  std::size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string::npos) return "";
  std::size_t end = line.find_last_not_of(" \t\r");
  return line.substr(start, end - start + 1);
}

// The first word, lower case, without a leading '@'; for "PATH=..." and
// "SET=..." forms the word ends at the '='.
std::string commandWord(const std::string& line) {
  std::size_t start = line[0] == '@' ? 1 : 0;
  std::size_t end = line.find_first_of(" \t=", start);
  return lowerCase(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// The drive letter a mount line names ("mount d /x", "imgmount D: a.img",
// "mount -u d"), or 0 when it names none.
char mountedLetter(const std::string& line) {
  std::istringstream words(line);
  std::string command, letter;
  words >> command;
  while (words >> letter && letter[0] == '-') {
  }
  if (letter.size() == 2 && letter[1] == ':') letter.resize(1);
  if (letter.size() != 1) return 0;
  char c = ::text::asciiUpper(letter[0]);
  return ::text::isAsciiLetter(c) ? c : 0;
}

}  // namespace

BoardConf splitBoardConf(const std::string& text, char ownLetter) {
  BoardConf conf;
  std::istringstream lines(text);
  std::string line;
  bool inStart = false;
  while (std::getline(lines, line)) {
    std::string bare = trimmed(line);
    if (!bare.empty() && bare[0] == '[') {
      inStart = lowerCase(bare).rfind("[autoexec]", 0) == 0;
      if (inStart) continue;
    }
    if (!inStart) {
      conf.settings += line + "\n";
      continue;
    }
    if (bare.empty()) continue;
    std::string word = commandWord(bare);
    if (word == "mount" || word == "imgmount") {
      char letter = mountedLetter(bare);
      if (letter == ownLetter) continue;
      if (letter != 0) conf.mountedLetters.push_back(letter);
      conf.startLines.push_back(bare);
    } else if (word == "path" || word == "set") {
      conf.startLines.push_back(bare);
    }
  }
  return conf;
}

}  // namespace dosbox_bridge
