#include "dosbox_bridge/start_line.h"

#include "dosbox_bridge/bridge_host.h"
#include "text/ascii_case.h"

namespace dosbox_bridge {
namespace {

std::string lowerCase(std::string text) {
  for (char& c : text) c = ::text::asciiLower(c);
  return text;
}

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
    if ((c == '.' || c == '\\') && isInternalCommand(lowerCase(word))) break;
    word += c;
  }
  *end = at;
  return lowerCase(word);
}

// The drive letter a word names ("c", "C:"), or 0.
char letterNamed(const std::string& word) {
  if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':')) return 0;
  char c = ::text::asciiUpper(word[0]);
  return ::text::isAsciiLetter(c) ? c : 0;
}

StartLineVerdict dropped(const std::string& reason) { return {false, reason, {}}; }

StartLineVerdict droppedQuietly(const char* reason, bool startsBoard) {
  StartLineVerdict verdict = dropped(reason);
  verdict.quiet = true;
  verdict.startsBoard = startsBoard;
  return verdict;
}

// A mount line's words once its options (and their values) are taken out,
// as DOSBox's mount takes them: the drive letter, then the folder.
std::vector<std::string> plainWords(const std::vector<std::string>& words) {
  static const char* const kWithValue[] = {"-t", "-size", "-freesize", "-label", "-usecd"};
  std::vector<std::string> plain;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string option = lowerCase(words[i]);
    if (option.empty() || option[0] != '-') {
      plain.push_back(words[i]);
      continue;
    }
    for (const char* withValue : kWithValue) {
      if (option == withValue) ++i;
    }
  }
  return plain;
}

// A mount of the bridge's own letter: the usual when it names the folder the
// bridge mounts there.
StartLineVerdict ownDriveMount(const std::vector<std::string>& plain, char ownLetter,
                               const std::string& ownFolder) {
  const std::string folder = plain.size() >= 2 ? plain[1] : "";
  if (ownFolder.empty() || folder.empty()) return dropped("it names the bridge's drive");
  if (namesSameFolder(folder, ownFolder)) {
    return droppedQuietly("it mounts the drive folder the bridge mounts", false);
  }
  return dropped(std::string("it mounts ") + ::text::asciiUpper(ownLetter) + ": on " + folder +
                 ", but the bridge mounts the drive folder " + ownFolder +
                 " (TALLYUP_DRIVE) there");
}

}  // namespace

std::vector<std::string> dosboxWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, inQuote = false;
  for (char c : text) {
    if (inQuote) {
      if (c != '"') {
        word += c;
      } else {
        inQuote = false;
        words.push_back(word);
        word.clear();
      }
    } else if (inWord) {
      if (c != ' ') {
        word += c;
      } else {
        inWord = false;
        words.push_back(word);
        word.clear();
      }
    } else if (c == '"') {
      inQuote = true;
    } else if (c != ' ') {
      word += c;
      inWord = true;
    }
  }
  if (inWord || inQuote) words.push_back(word);
  return words;
}

StartLineVerdict judgeStartLine(const std::string& line, char ownLetter,
                                const std::string& ownFolder) {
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
  if (word.size() == 2 && letterNamed(word) != 0 && end == line.size()) {
    return droppedQuietly("it changes the drive, as the board's own start does", true);
  }
  if (word == "cd" || word == "chdir") {
    return droppedQuietly("it changes the directory, as the board's own start does", true);
  }
  if (word != "mount" && word != "imgmount") {
    return dropped("only mount, imgmount, path and set lines run");
  }
  if (after != ' ') return dropped("it is not a plain mount line");
  // A variable could spell a letter the bridge cannot see.
  if (line.find('%') != std::string::npos) return dropped("a mount line with % is not kept");
  StartLineVerdict verdict{true, "", {}};
  const std::vector<std::string> words = dosboxWords(line.substr(end));
  for (const std::string& argument : words) {
    std::string option = lowerCase(argument);
    if (option == "-u" || option == "-z") return dropped("it unmounts or moves a drive");
  }
  for (const std::string& argument : words) {
    char letter = letterNamed(argument);
    if (letter == 0) continue;
    if (letter == ::text::asciiUpper(ownLetter)) {
      const std::vector<std::string> plain = plainWords(words);
      if (word == "mount" && !plain.empty() && letterNamed(plain[0]) == letter) {
        return ownDriveMount(plain, ownLetter, ownFolder);
      }
      return dropped("it names the bridge's drive");
    }
    verdict.letters.push_back(letter);
  }
  return verdict;
}

}  // namespace dosbox_bridge
