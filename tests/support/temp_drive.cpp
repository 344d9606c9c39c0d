/*
 * Makes and removes temporary folders, sets an environment variable for a scope, and reads folders
 * and files back for comparison. Both classes undo in the destructor what the constructor did, and
 * a snapshot reads each file's bytes through readFile.
 */
#include "support/temp_drive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDrive::TempDrive(const std::string& parent) {
  const std::filesystem::path folder =
      parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
  std::string pattern = (folder / "tallyup-drive-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Links in the parent's path are resolved, so path() may differ from the folder that was asked
  // for.
  path_ = std::filesystem::canonical(pattern).string();
}

TempDrive::~TempDrive() {
  std::error_code ignored;
  // Tests make files read-only; give write access back so removal works.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Changing permissions follows links, so a link is skipped to leave its target alone, which
    // may lie outside the folder. A directory gets its access back before the iterator steps into
    // it.
    if (!it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

DriveVariable::DriveVariable(const std::string& folder, void (*reopen)()) : reopen_(reopen) {
  const char* earlier = std::getenv("TALLYUP_DRIVE");
  wasSet_ = earlier != nullptr;
  // The value is copied because the setenv below may invalidate the pointer from getenv.
  if (wasSet_) earlier_ = earlier;
  setenv("TALLYUP_DRIVE", folder.c_str(), 1);
  if (reopen_ != nullptr) reopen_();
}

DriveVariable::~DriveVariable() {
  if (wasSet_) {
    setenv("TALLYUP_DRIVE", earlier_.c_str(), 1);
  } else {
    unsetenv("TALLYUP_DRIVE");
  }
  if (reopen_ != nullptr) reopen_();
}

std::map<std::string, std::string> snapshotFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // is_regular_file follows links, so the second test is what keeps links to files out.
    if (entry.is_regular_file() && !entry.is_symlink()) {
      files[std::filesystem::relative(entry.path(), folder).string()] =
          readFile(entry.path().string());
    }
  }
  return files;
}

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool exists(const std::string& path) {
  std::error_code ignored;
  // The link itself is looked at, so one whose target is gone still counts.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

}  // namespace testing_support
