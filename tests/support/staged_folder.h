// A folder made for one test where the clone's own folders will not do:
// programs run as another user (who may not reach a checkout under a
// mode-700 home) and preloaded shims (the loader splits LD_PRELOAD at blanks
// and colons) need a plain path that every user can reach.
#pragma once

#include <string>

namespace testing_support {

class StagedFolder {
 public:
  /// A new folder, open to every user, below the first of $TMPDIR, /tmp and
  /// /var/tmp whose path is plain (ASCII letters, digits, "/._-") and whose
  /// every folder on the way any user may pass.
  StagedFolder();
  /// Removes the folder and all in it.
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  const std::string& path() const { return path_; }
  /// A copy of a file (a program, a script, a shim) in the folder under its
  /// own name, readable and runnable by every user; its path.
  std::string stage(const std::string& file) const;

 private:
  std::string path_;
};

/// A preloadable shim's path with nothing the loader would split: the shim
/// itself where its path is plain, else a copy staged for the test process's
/// life.
std::string preloadable(const std::string& shim);

}  // namespace testing_support
