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

bool deleteAsDosboxDoes(const std::string& name) {
  // DOS's own mapping (an alias such as TALLYU~1.BAT, a name found only in
  // another case) is DOSBox's to make.
  if (name.find('~') != std::string::npos) return false;
  if (!startFolderHolds(name)) return false;
  if (startFolderEntryKind(name) == EntryKind::kFile) removeFromStartFolder(name);
  return true;
}

}  // namespace dosbox_bridge
