#include "support/board_locks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace testing_support {
namespace {

// Where the POSIX host's board lock puts a folder's lock file, in its order
// of preference, and the file's name, from the folder's device and inode,
// as src/platform/posix/board_lock.cpp makes them: a change there is one here.
constexpr const char* kLockFolders[] = {"/run/lock", "/tmp"};

void removeLockOf(const std::string& folder) {
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  for (const char* lockFolder : kLockFolders) {
    char path[128];
    std::snprintf(path, sizeof path, "%s/tallyup-board-%llx-%llx.lock", lockFolder,
                  static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    unlink(path);
  }
}

}  // namespace

void removeBoardLocks(const std::string& folder) {
  removeLockOf(folder);
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(
           folder, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) removeLockOf(it->path().string());
  }
}

}  // namespace testing_support
