#include "dosbox_bridge/private_folder.h"

#include <filesystem>
#include <system_error>

#include "dosbox_bridge/bridge_host.h"

namespace dosbox_bridge {

std::string makePrivateFolder() { return makeUniqueFolder(temporaryRoot(), "tallyup-dosbox."); }

void removePrivateFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace dosbox_bridge
