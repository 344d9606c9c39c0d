#include "dosbox_bridge/dos_directory.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>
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
bool hasCaseTwin(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  const std::string upper = asciiUpperCase(name);
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string other = entry.path().filename().string();
    if (other != name && asciiUpperCase(other) == upper) return true;
  }
  return false;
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
  std::filesystem::path drive(driveFolder), here(hostDirectory);
  auto [driveEnd, hereAt] = std::mismatch(drive.begin(), drive.end(), here.begin(), here.end());
  // A trailing slash of the drive folder leaves an empty last component.
  if (driveEnd != drive.end() && !(driveEnd->empty() && std::next(driveEnd) == drive.end())) {
    return {"", "the current directory " + hostDirectory + " is outside the drive folder " +
                    driveFolder};
  }
  std::string dosPath;
  std::filesystem::path folder = drive;
  for (; hereAt != here.end(); ++hereAt) {
    std::string name = hereAt->string();
    if (name.empty()) continue;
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
    folder /= name;
  }
  return {dosPath.empty() ? "\\" : dosPath, ""};
}

}  // namespace dosbox_bridge
