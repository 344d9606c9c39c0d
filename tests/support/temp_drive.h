// A temporary folder that plays the DOS drive in a test, removed afterwards
// with the lock files of the boards in it.
#pragma once

#include <map>
#include <set>
#include <string>

namespace testing_support {

class TempDrive {
 public:
  /// A new folder in `parent`; "" is the system's folder for temporary files.
  explicit TempDrive(const std::string& parent = "");
  ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& path() const { return path_; }
  /// The host path of a drive-relative path ("vandor/x" -> folder + "/vandor/x").
  std::string at(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

/// TALLYUP_DRIVE set to a folder for as long as it lives, and put back as it
/// was (unset, or its earlier value) when it goes, however the test ends.
/// `reopen` (the platform's openDrive, for tests that look paths up in this
/// process) runs after each change: a run reads the setting only when it
/// opens the drive.
class DriveVariable {
 public:
  explicit DriveVariable(const std::string& folder, void (*reopen)() = nullptr);
  ~DriveVariable();
  DriveVariable(const DriveVariable&) = delete;
  DriveVariable& operator=(const DriveVariable&) = delete;

 private:
  bool wasSet_;
  std::string earlier_;
  void (*reopen_)();
};

/// Every regular file below `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> snapshotFiles(const std::string& folder);

/// The names in a folder (not below it), whatever they are.
std::set<std::string> namesIn(const std::string& folder);

/// A whole file's bytes ("" when it cannot be read).
std::string readFile(const std::string& path);

/// True when a path exists (a file, a directory or a link).
bool exists(const std::string& path);

}  // namespace testing_support
