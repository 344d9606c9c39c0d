// A wine prefix of its own for the Windows build's tests: made once per test
// binary, with the program installed on drive C: and a drive letter that
// tests point at their drive folder. Every wait is bounded.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "support/run_tallyup.h"

namespace testing_support {

class WinePrefix {
 public:
  /// The prefix shared by every test of the binary, made on first use.
  static WinePrefix& shared();
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  /// False (with `problem` saying why) when wine could not be set up.
  bool ready() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return path_; }

  /// Maps a drive letter ('t') to a host folder, replacing an earlier mapping.
  void mapDrive(char letter, const std::string& folder) const;

  /// The environment every wine command of the tests gets.
  std::vector<std::string> environment() const;

  /// Runs tallyup.exe under wine with `startDirectory` as the host folder it
  /// starts in (wine makes the drive mapped to it current), standard output
  /// and error captured; `more` is added to the environment.
  RunResult runProgram(const std::string& startDirectory, int timeoutSeconds = 60,
                       const std::vector<std::string>& more = {}) const;

  /// Runs a Windows program under wine, as runProgram does, with `arguments`
  /// after its path; `startedProcess` gets the process id once it runs.
  RunResult runWindows(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& startDirectory, const std::vector<std::string>& more,
                       int timeoutSeconds, std::atomic<int>* startedProcess = nullptr) const;

  /// The host folder that is the Windows user's folder for temporary files.
  std::string temporaryFolder() const;

  /// The Windows path under which the program is installed.
  static const char* programPath() { return "C:\\tallyup\\tallyup.exe"; }
  /// The bridge, installed beside the program with the stand-in DOSBox.exe.
  static const char* bridgePath() { return "C:\\tallyup\\tallyup-dosbox.exe"; }
  /// The stand-in DOSBox.exe.
  static const char* dosboxPath() { return "C:\\tallyup\\DOSBox.exe"; }
  /// The bridge alone in a folder, with no DOSBox beside it.
  static const char* lonelyBridgePath() { return "C:\\lonely\\tallyup-dosbox.exe"; }

 private:
  WinePrefix();
  std::string path_;
  std::string problem_;
};

}  // namespace testing_support
