#include "dosbox_bridge/board_conf.h"

#include <cstring>

#include "dosbox_bridge/start_line.h"
#include "text/ascii_case.h"

namespace dosbox_bridge {
namespace {

// The sections DOSBox 0.74 knows; a header naming any other leaves the
// current section as it was.
constexpr const char* kSections[] = {"sdl",    "dosbox",   "render", "cpu",     "mixer",
                                     "midi",   "sblaster", "gus",    "speaker", "joystick",
                                     "serial", "dos",      "ipx",    "autoexec"};

bool sameIgnoringCase(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && text::asciiSameIgnoringCase(a.data(), b, a.size());
}

const char* knownSection(const std::string& name) {
  for (const char* section : kSections) {
    if (sameIgnoringCase(name, section)) return section;
  }
  return nullptr;
}

// DOSBox's trim: blanks, CR, tab, form feed and LF at either end.
std::string trimmed(const std::string& line) {
  constexpr char kBlanks[] = " \r\t\f\n";
  std::size_t start = line.find_first_not_of(kBlanks);
  if (start == std::string::npos) return "";
  return line.substr(start, line.find_last_not_of(kBlanks) - start + 1);
}

constexpr char kStartSection[] = "autoexec";

}  // namespace

BoardConf splitBoardConf(const std::string& confText, char ownLetter) {
  BoardConf conf;
  const char* section = nullptr;     // none before the first known header
  const char* lastHeader = nullptr;  // the header last written into conf.settings
  std::size_t at = 0;
  while (at < confText.size()) {
    // Lines end at LF only, as std::getline reads them.
    std::size_t end = confText.find('\n', at);
    if (end == std::string::npos) end = confText.size();
    std::string line = trimmed(confText.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == '%' || line[0] == '#') continue;
    if (line[0] == '[') {
      std::size_t close = line.find(']');
      if (close == std::string::npos) continue;
      if (const char* named = knownSection(line.substr(1, close - 1))) section = named;
      continue;
    }
    if (section == nullptr) continue;
    if (!sameIgnoringCase(section, kStartSection)) {
      if (section != lastHeader) conf.settings += std::string("[") + section + "]\n";
      lastHeader = section;
      conf.settings += line + "\n";
      continue;
    }
    StartLineVerdict verdict = judgeStartLine(line, ownLetter);
    if (!verdict.kept) {
      conf.dropped.push_back({line, verdict.reason});
      continue;
    }
    conf.startLines.push_back(line);
    conf.mountedLetters.insert(conf.mountedLetters.end(), verdict.letters.begin(),
                               verdict.letters.end());
  }
  return conf;
}

}  // namespace dosbox_bridge
