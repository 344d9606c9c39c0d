#include "dosbox_bridge/start_line.h"

#include "dosbox_bridge/drive_letter.h"
#include "text/ascii_case.h"

namespace dosbox_bridge {
namespace {

using text::asciiLowerCase;

bool isControl(unsigned char c) { return c < 32 || c == 127; }

// The shell's internal commands that may stand before a '.' or '\' in a
// command word ("cd.." runs CD); the word ends there only for those.
bool isInternalCommand(const std::string& word) {
  static const char* const kInternal[] = {
      "dir",      "chdir",  "attrib", "call", "cd",    "choice", "cls",   "copy",
      "del",      "delete", "erase",  "echo", "exit",  "goto",   "help",  "if",
      "loadhigh", "lh",     "mkdir",  "md",   "path",  "pause",  "rmdir", "rd",
      "rem",      "rename", "ren",    "set",  "shift", "subst",  "type",  "ver"};
  for (const char* name : kInternal) {
    if (word == name) return true;
  }
  return false;
}

// The command word as the shell finds it: after a leading '@' and blanks, up
// to a blank, '/', tab or '=' (or a '.' or '\' after an internal command's
// name); lower case. `end` gets the position it ends at.
std::string commandWord(const std::string& line, std::size_t* end) {
  std::size_t at = line.empty() || line[0] != '@' ? 0 : 1;
  while (at < line.size() && line[at] == ' ') ++at;
  std::string word;
  for (; at < line.size(); ++at) {
    char c = line[at];
    if (c == ' ' || c == '/' || c == '\t' || c == '=') break;
    if ((c == '.' || c == '\\') && isInternalCommand(asciiLowerCase(word))) break;
    word += c;
  }
  *end = at;
  return asciiLowerCase(word);
}

// Kept out of line, so that each reason is one string in the program: copied
// inline, a reason is stored in overlapping pieces, which checkers of the
// binary's strings read as misspelt words ("it unmounts or mor moves").
[[gnu::noinline]] StartLineVerdict dropped(const char* reason) { return {false, reason, {}}; }

}  // namespace

std::vector<std::string> dosboxWords(const std::string& commandLine) {
  std::vector<std::string> words;
  std::string word;
  // What ends the word being read: a blank, or the closing quote of a word
  // that started with one; 0 between words.
  char ends = 0;
  for (char c : commandLine) {
    if (ends == 0) {
      if (c == '"') {
        ends = '"';
      } else if (c != ' ') {
        ends = ' ';
        word += c;
      }
    } else if (c != ends) {
      word += c;
    } else {
      ends = 0;
      words.push_back(word);
      word.clear();
    }
  }
  if (ends != 0) words.push_back(word);
  return words;
}

StartLineVerdict judgeStartLine(const std::string& line, char ownLetter) {
  for (unsigned char c : line) {
    if (isControl(c)) return dropped("it holds a control character");
  }
  if (line.find_first_of("<>|") != std::string::npos) {
    return dropped("it holds a redirection or a pipe");
  }
  std::size_t end = 0;
  std::string word = commandWord(line, &end);
  char after = end < line.size() ? line[end] : ' ';
  if (word == "path" || word == "set") {
    if (after != ' ' && after != '=') return dropped("it is not a plain path or set line");
    return {true, "", {}};
  }
  if (word != "mount" && word != "imgmount") {
    return dropped("only mount, imgmount, path and set lines run");
  }
  if (after != ' ') return dropped("it is not a plain mount line");
  // A variable could spell a letter the bridge cannot see.
  if (line.find('%') != std::string::npos) return dropped("a mount line with % is not kept");
  StartLineVerdict verdict{true, "", {}};
  for (const std::string& argument : dosboxWords(line.substr(end))) {
    std::string option = asciiLowerCase(argument);
    if (option == "-u" || option == "-z") return dropped("it unmounts or moves a drive");
    char letter = driveLetterNamed(argument);
    if (letter == 0) continue;
    if (letter == text::asciiUpper(ownLetter)) return dropped("it names the bridge's drive");
    verdict.letters.push_back(letter);
  }
  return verdict;
}

}  // namespace dosbox_bridge
