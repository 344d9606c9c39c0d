#include "dosbox_bridge/private_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "dosbox_bridge/host_text.h"

namespace dosbox_bridge {

std::string makePrivateFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && tmp[0] == '/' && isPlainHostPath(tmp) ? tmp : "/tmp";
  std::string pattern = base + "/tallyup-dosbox.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "";
  return pattern;
}

void removePrivateFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace dosbox_bridge
