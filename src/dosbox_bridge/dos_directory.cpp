#include "dosbox_bridge/dos_directory.h"

#include <cstddef>
#include <vector>

#include "dosbox_bridge/bridge_host.h"
#include "text/ascii_case.h"

namespace dosbox_bridge {
namespace {

using text::asciiUpperCase;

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

// The names of a path, in order, without its separators ("C:" first for a
// Windows drive path).
std::vector<std::string> namesOf(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at == path.size() || isPathSeparator(path[at])) {
      if (at > start) names.push_back(path.substr(start, at - start));
      start = at + 1;
    }
  }
  return names;
}

}  // namespace

std::string commandCaseTwin(const std::string& hostDirectory, const std::string& commandLine) {
  std::size_t start = commandLine.find_first_not_of(" @");
  if (start == std::string::npos) return "";
  std::string word = commandLine.substr(start, commandLine.find_first_of(" /\t=", start) - start);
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
    if (matches > 1) return name;
  }
  return "";
}

bool isPlainShortName(const std::string& name) {
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string::npos && extension.empty()) return false;
  for (char c : base + extension) {
    if (!isNameCharacter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

DosDirectory dosDirectoryFor(const std::string& driveFolder, const std::string& hostDirectory) {
  const std::vector<std::string> drive = namesOf(driveFolder), here = namesOf(hostDirectory);
  bool below = here.size() >= drive.size();
  for (std::size_t i = 0; below && i < drive.size(); ++i) below = drive[i] == here[i];
  if (!below) {
    return {"", "the current directory " + hostDirectory + " is outside the drive folder " +
                    driveFolder};
  }
  std::string dosPath;
  std::string folder = driveFolder;
  for (std::size_t i = drive.size(); i < here.size(); ++i) {
    const std::string& name = here[i];
    if (!isPlainShortName(name)) {
      return {"",
              "DOS cannot reach the current directory: \"" + name + "\" is not a plain 8.3 name"};
    }
    if (hasCaseTwin(folder, name)) {
      return {"", "DOS cannot reach the current directory: \"" + name +
                      "\" has a twin differing only in case beside it"};
    }
    dosPath += '\\';
    dosPath += asciiUpperCase(name);
    if (folder.empty() || !isPathSeparator(folder.back())) folder += '/';
    folder += name;
  }
  return {dosPath.empty() ? "\\" : dosPath, ""};
}

}  // namespace dosbox_bridge
