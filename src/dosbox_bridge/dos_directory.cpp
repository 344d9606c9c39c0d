/*
 * Translates a host directory into the DOS path that leads to the same place, and looks for names
 * that differ only in case. The translation strips the drive folder from the front, then walks the
 * remaining components downwards, checking each against the 8.3 rule and against its neighbours in
 * the host folder. The first component that fails ends the walk with a refusal and an empty path.
 * The command check works separately, on the names in a single folder.
 */
#include "dosbox_bridge/dos_directory.h"

#include <string>
#include <vector>

#include "dosbox_bridge/bridge_host.h"
#include "platform/dos_path_rule.h"
#include "text/ascii_case.h"

namespace dosbox_bridge {
namespace {

using text::asciiUpperCase;

bool samePrefix(const char* a, const char* b, std::size_t length) {
  return std::char_traits<char>::compare(a, b, length) == 0;
}

// Bytes above 127 match nothing here, so a name with UTF-8 accents is refused.
bool isNameCharacter(unsigned char c) {
  if (text::isAsciiLetter(c) || (c >= '0' && c <= '9')) return true;
  for (char allowed : std::string("!#$&'()-@^_{}~")) {
    if (c == static_cast<unsigned char>(allowed)) return true;
  }
  return false;
}

// True when another entry of `folder` has the same name but for case.
bool hasCaseTwin(const std::string& folder, const std::string& name) {
  const std::string upper = asciiUpperCase(name);
  for (const std::string& other : folderNames(folder)) {
    if (other != name && asciiUpperCase(other) == upper) return true;
  }
  return false;
}

}  // namespace

std::string commandCaseTwin(const std::string& hostDirectory, const std::string& commandLine) {
  // Leading blanks and "@" are skipped, and a switch may touch the name: "@qz/b" gives "qz".
  std::size_t start = commandLine.find_first_not_of(" @");
  if (start == std::string::npos) return "";
  std::string word = commandLine.substr(start, commandLine.find_first_of(" /\t=", start) - start);
  // A word with a drive or a path does not name a file of this directory by itself, so it is not
  // looked up.
  if (word.find_first_of(":\\") != std::string::npos) return "";
  std::vector<std::string> asked;
  if (word.find('.') != std::string::npos) {
    asked.push_back(asciiUpperCase(word));
  } else {
    for (const char* extension : {".COM", ".EXE", ".BAT"})
      asked.push_back(asciiUpperCase(word) + extension);
  }
  std::vector<std::string> names = folderNames(hostDirectory);
  for (const std::string& name : asked) {
    int matches = 0;
    for (const std::string& entry : names) {
      if (asciiUpperCase(entry) == name) ++matches;
    }
    // "Qz.com" beside "QZ.COM" counts two for "QZ.COM"; the result is this upper-case form, not
    // either file's spelling.
    if (matches > 1) return name;
  }
  return "";
}

bool isPlainShortName(const std::string& name) {
  std::size_t dot = name.find('.');
  // Only the first dot splits the name, so "A.B.C" has the extension "B.C", which its own dot then
  // disqualifies.
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string::npos && extension.empty()) return false;
  for (char c : base + extension) {
    if (!isNameCharacter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The inverse of the DOS-path rule: what of the host directory lies below the
// drive folder, component by component, each a name DOS shows as it stands.
DosDirectory dosDirectoryFor(const std::string& driveFolder, const std::string& hostDirectory) {
  std::string drive = driveFolder;
  while (!drive.empty() && isPathSeparator(drive.back())) drive.pop_back();
  const char* below = platform::belowFolder(hostDirectory.c_str(), drive.c_str(), drive.size(),
                                            isPathSeparator, samePrefix);
  if (below == nullptr) {
    return {"", "the current directory " + hostDirectory + " is outside the drive folder " +
                    driveFolder};
  }
  platform::PathParts<char> parts;
  if (!platform::collectPathParts(below, isPathSeparator, platform::TrailingDots::kKept, &parts)) {
    return {"", "DOS cannot reach the current directory: it lies too deep"};
  }
  std::string dosPath;
  // A drive folder of "/" was stripped to nothing above; it must be restored, since the loop lists
  // this folder and reads its last character.
  std::string folder = drive.empty() ? std::string(1, '/') : drive;
  for (int i = 0; i < parts.count; ++i) {
    const std::string name(parts.part[i].text, parts.part[i].length);
    if (!isPlainShortName(name)) {
      return {"",
              "DOS cannot reach the current directory: \"" + name + "\" is not a plain 8.3 name"};
    }
    // Here `folder` is still the parent of `name`; the name is appended only after both checks.
    if (hasCaseTwin(folder, name)) {
      return {"", "DOS cannot reach the current directory: \"" + name +
                      "\" has a twin differing only in case beside it"};
    }
    dosPath += '\\';
    dosPath += asciiUpperCase(name);
    if (!isPathSeparator(folder.back())) folder += '/';
    folder += name;
  }
  return {dosPath.empty() ? "\\" : dosPath, ""};
}

}  // namespace dosbox_bridge
