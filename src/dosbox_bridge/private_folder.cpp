#include "dosbox_bridge/private_folder.h"

#include "dosbox_bridge/bridge_host.h"

namespace dosbox_bridge {

namespace {

constexpr char kPrefix[] = "tallyup-dosbox.";
// What makeUniqueFolder adds to the prefix: a separator and six characters.
constexpr std::size_t kUniquePart = 7;
// A process id has at most this many digits on either host.
constexpr std::size_t kOwnerDigits = 10;

// "tallyup-dosbox.<process id>-": the owner is part of the folder's name.
std::string ownPrefix() { return kPrefix + std::to_string(processId()) + "-"; }

// The owner a folder's name gives ("tallyup-dosbox.<id>-..."), or 0 for a
// name that is not one of the bridge's folders.
long long ownerOf(const std::string& name) {
  if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0) return 0;
  long long owner = 0;
  std::size_t at = sizeof kPrefix - 1;
  const std::size_t digits = at;
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && at - digits < kOwnerDigits;
       ++at) {
    owner = owner * 10 + (name[at] - '0');
  }
  return at > digits && at < name.size() && name[at] == '-' ? owner : 0;
}

// Removes the folders that bridges killed outright (SIGKILL, a lost power)
// left below `root`: this user's own, named by an owner that no longer runs.
void removeFoldersLeftBehind(const std::string& root) {
  const long long self = processId();
  for (const std::string& name : folderNames(root)) {
    const long long owner = ownerOf(name);
    if (owner == 0 || owner == self || processAlive(owner)) continue;
    const std::string path = root + "/" + name;
    if (isOwnFolder(path)) removePrivateFolder(path);
  }
}

}  // namespace

std::string makePrivateFolder() {
  const std::string root = temporaryRoot();
  removeFoldersLeftBehind(root);
  return makeUniqueFolder(root, ownPrefix().c_str());
}

std::size_t privateFolderPathLength() {
  return temporaryRoot().size() + kUniquePart + ownPrefix().size();
}

void removePrivateFolder(const std::string& folder) {
  if (folder.empty()) return;
  removeTree(folder);
}

}  // namespace dosbox_bridge
