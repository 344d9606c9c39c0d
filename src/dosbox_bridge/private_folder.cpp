#include "dosbox_bridge/private_folder.h"

#include "dosbox_bridge/bridge_host.h"

namespace dosbox_bridge {

namespace {

constexpr char kPrefix[] = "tallyup-dosbox.";
// What makeUniqueFolder adds to the prefix: a separator and six characters.
constexpr std::size_t kUniquePart = 7;

}  // namespace

std::string makePrivateFolder() { return makeUniqueFolder(temporaryRoot(), kPrefix); }

std::size_t privateFolderPathLength() {
  return temporaryRoot().size() + kUniquePart + sizeof kPrefix - 1;
}

void removePrivateFolder(const std::string& folder) {
  if (folder.empty()) return;
  removeTree(folder);
}

}  // namespace dosbox_bridge
