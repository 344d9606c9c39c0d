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

// DOSBox expands a set or path line's %NAME% references into a buffer of
// 4,096 bytes without a bound; a line whose expansion could pass it ends
// DOSBox. What one value can hold is bounded by the longest expansion kept
// so far, starting from DOSBox's own variables (PATH, COMSPEC, BLASTER...).
constexpr std::size_t kExpansionRoom = 4000;
constexpr std::size_t kLongestOwnValue = 128;

// The command word of a kept line, "set" or "path", decides whether DOSBox
// expands it.
bool expands(const std::string& line) {
  std::size_t at = line.find_first_not_of("@ ");
  if (at == std::string::npos) return false;
  std::string word;
  for (; at < line.size() && ::text::isAsciiLetter(line[at]); ++at) {
    word += ::text::asciiLower(line[at]);
  }
  return word == "set" || word == "path";
}

// The most bytes the line can expand to when no value is longer than
// `longestValue`: each pair of % a reference, replaced by a whole value.
std::size_t expansionBound(const std::string& line, std::size_t longestValue) {
  std::size_t percents = 0;
  for (char c : line) percents += c == '%' ? 1 : 0;
  return line.size() + percents / 2 * longestValue;
}

}  // namespace

BoardConf splitBoardConf(const std::string& confText, char ownLetter,
                         const std::string& ownFolder) {
  BoardConf conf;
  bool boardStarting = false;        // a drive change or cd came: the board's own start
  const char* section = nullptr;     // none before the first known header
  const char* lastHeader = nullptr;  // the header last written into conf.settings
  std::size_t longestValue = kLongestOwnValue;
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
    StartLineVerdict verdict = judgeStartLine(line, ownLetter, ownFolder);
    if (!verdict.kept) {
      boardStarting = boardStarting || verdict.startsBoard;
      conf.dropped.push_back({line, verdict.reason, verdict.quiet || boardStarting});
      continue;
    }
    if (expands(line)) {
      const std::size_t bound = expansionBound(line, longestValue);
      if (bound > kExpansionRoom) {
        conf.dropped.push_back({line, "its variables could expand past DOSBox's 4096-byte line"});
        continue;
      }
      if (bound > longestValue) longestValue = bound;
    }
    conf.startLines.push_back(line);
    conf.mountedLetters.insert(conf.mountedLetters.end(), verdict.letters.begin(),
                               verdict.letters.end());
  }
  return conf;
}

}  // namespace dosbox_bridge
