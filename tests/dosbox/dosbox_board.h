// A board for the tests that run the real DOSBox: a drive folder with a board
// and the stand-in compiler, and a scratch folder beside it that the bridge
// gets as TMPDIR, so a temporary folder left behind is seen.
#pragma once

#include <string>
#include <vector>

#include "support/run_tallyup.h"
#include "support/temp_drive.h"

namespace testing_support {

/// What the stand-in compiler writes when tallyup's batch file runs it: the
/// command tail with its leading blank and its CR.
inline constexpr char kCompilerTail[] = " \\vandor\\english\\graphics\\tallyup\r";

struct DosboxBoard {
  TempDrive outer;  ///< holds drive/ and tmp/
  DosboxBoard();
  std::string drive() const { return outer.at("drive"); }
  std::string tmp() const { return outer.at("tmp"); }
  /// The host path of a file on the drive.
  std::string onDrive(const std::string& relative) const { return drive() + "/" + relative; }
  /// The environment for tallyup or the bridge: COMSPEC, PATH, TMPDIR and a
  /// log, plus `more`.
  std::vector<std::string> environment(const std::vector<std::string>& more = {}) const;
  /// Names in tmp/ (none once every bridge has cleaned up).
  std::vector<std::string> leftInTmp() const;
};

/// Runs each call (in a thread of its own, a few at a time: each DOSBox takes
/// about 0.7 s of a core) and returns their outcomes in the same order.
std::vector<RunResult> runSideBySide(const std::vector<RunOptions>& calls);

/// The built tallyup-dosbox.
std::string bridgeBinary();

/// The DOSBox processes still running whose command line names `folder`.
int dosboxProcessesUsing(const std::string& folder);

/// Kills those (what a failed test leaves behind).
void killDosboxesUsing(const std::string& folder);

}  // namespace testing_support
