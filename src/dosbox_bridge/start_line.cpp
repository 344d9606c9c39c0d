#include "dosbox_bridge/start_line.h"

#include "dosbox_bridge/bridge_host.h"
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
    const std::string option = asciiLowerCase(words[i]);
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
  StartLineVerdict verdict = dropped("");
  verdict.reason = std::string("it mounts ") + text::asciiUpper(ownLetter) + ": on " + folder +
                   ", but the bridge mounts the drive folder " + ownFolder +
                   " (TALLYUP_DRIVE) there";
  return verdict;
}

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
  if (word.size() == 2 && driveLetterNamed(word) != 0 && end == line.size()) {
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
    std::string option = asciiLowerCase(argument);
    if (option == "-u" || option == "-z") return dropped("it unmounts a drive or moves one");
    char letter = driveLetterNamed(argument);
    if (letter == 0) continue;
    if (letter == text::asciiUpper(ownLetter)) {
      const std::vector<std::string> plain = plainWords(words);
      if (word == "mount" && !plain.empty() && driveLetterNamed(plain[0]) == letter) {
        return ownDriveMount(plain, ownLetter, ownFolder);
      }
      return dropped("it names the bridge's drive");
    }
    verdict.letters.push_back(letter);
  }
  return verdict;
}

}  // namespace dosbox_bridge
