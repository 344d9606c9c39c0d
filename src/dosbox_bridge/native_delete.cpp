/*
 * Picks the file name out of a simple DOS del command and deletes that file on the host, where a
 * false result leaves the command to a DOSBox run.
 */
#include "dosbox_bridge/native_delete.h"

#include <vector>

#include "dosbox_bridge/bridge_host.h"
#include "dosbox_bridge/dos_directory.h"
#include "text/ascii_case.h"

namespace dosbox_bridge {
using text::asciiUpperCase;

std::string plainDeleteName(const std::string& commandLine) {
  std::vector<std::string> words;
  std::string word;
  // The added blank ends the last word, so it is stored like the others.
  for (char c : commandLine + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  bool toNul = words.size() == 4 && words[2] == ">" && asciiUpperCase(words[3]) == "NUL";
  toNul = toNul || (words.size() == 3 && asciiUpperCase(words[2]) == ">NUL");
  if (words.size() != 2 && !toNul) return "";
  if (asciiUpperCase(words[0]) != "DEL" || !isPlainShortName(words[1])) return "";
  return words[1];
}

bool deleteAsDosboxDoes(const std::string& folder, const std::string& name) {
  std::string found;
  int twins = 0;
  for (const std::string& entry : folderNames(folder)) {
    // An exact match outranks names differing in case: with a.txt and A.TXT present, A.TXT picks
    // itself, while A.txt counts two twins and returns false.
    if (entry == name) {
      found = entry;
      twins = 1;
      break;
    }
    if (asciiUpperCase(entry) == asciiUpperCase(name)) {
      found = entry;
      ++twins;
    }
  }
  if (twins > 1) return false;
  if (twins == 0) return true;
  std::string path = folder + "/" + found;
  if (entryKind(path) == EntryKind::kFile) removeName(path);
  return true;
}

}  // namespace dosbox_bridge
