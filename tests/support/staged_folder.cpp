/*
 * Builds a folder that every user can enter and copies files into it. The parent is chosen by
 * resolving each candidate's links, then testing its characters and its folders' permissions. For
 * a shim whose path is not plain, one folder and a map from original path to copy live as long as
 * the process.
 */
#include "support/staged_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

namespace testing_support {
namespace {

bool isPlain(const std::string& path) {
  for (char c : path) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && c != '/' && c != '.' && c != '_' && c != '-') return false;
  }
  return !path.empty() && path[0] == '/';
}

// Every folder from the root to `path` may be passed by any user.
bool reachableByAll(const std::filesystem::path& path) {
  std::filesystem::path walked;
  for (const auto& part : path) {
    walked /= part;
    struct stat info;
    // Search permission for others is needed at each step, so for /var/tmp the folders /, /var and
    // /var/tmp are tested in turn.
    if (stat(walked.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !(info.st_mode & S_IXOTH)) {
      return false;
    }
  }
  return true;
}

std::string stagingParent() {
  const char* tmpdir = std::getenv("TMPDIR");
  for (std::string candidate :
       {std::string(tmpdir ? tmpdir : ""), std::string("/tmp"), std::string("/var/tmp")}) {
    if (candidate.empty()) continue;
    std::error_code ignored;
    // Links are resolved first, so both tests see the path that is returned. A candidate that does
    // not exist sets the error code and is passed over.
    std::string real = std::filesystem::canonical(candidate, ignored).string();
    if (!ignored && isPlain(real) && reachableByAll(real)) return real;
  }
  throw std::runtime_error("no plain temporary folder that every user can reach");
}

}  // namespace

StagedFolder::StagedFolder() {
  std::string pattern = stagingParent() + "/tallyup-staged-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // mkdtemp makes the folder with mode 700, which would keep other users out.
  chmod(path_.c_str(), 0755);
}

StagedFolder::~StagedFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string StagedFolder::stage(const std::string& file) const {
  const std::filesystem::path copy =
      std::filesystem::path(path_) / std::filesystem::path(file).filename();
  std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  return copy.string();
}

std::string preloadable(const std::string& shim) {
  if (isPlain(shim)) return shim;
  // One folder for all the process's shims, removed when the process ends.
  static std::unique_ptr<StagedFolder> folder;
  static std::map<std::string, std::string> staged;
  if (!folder) folder = std::make_unique<StagedFolder>();
  auto found = staged.find(shim);
  // The copy is made once for each shim path; later calls return the stored path.
  if (found == staged.end()) found = staged.emplace(shim, folder->stage(shim)).first;
  return found->second;
}

}  // namespace testing_support
