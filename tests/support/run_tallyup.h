// Runs the built tallyup binary as a user would, in a session of its own (no
// controlling terminal), and collects what it did.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace testing_support {

struct RunOptions {
  std::string drive;                           ///< TALLYUP_DRIVE ("" leaves it unset)
  std::vector<std::string> arguments;          ///< after the program name
  std::vector<std::string> environment;        ///< NAME=value, in this order, besides TALLYUP_DRIVE
  std::string currentDirectory;                ///< "" keeps the test's own
  std::string program;                         ///< "" runs tallyupBinary() by tallyupRunner()
  std::vector<int> closedStreams;              ///< standard streams (0, 1, 2) it starts without
  std::atomic<int>* startedProcess = nullptr;  ///< if set, gets the process id once started
  int timeoutSeconds = 120;
  bool outputToClosedPipe = false;  ///< standard output a pipe nobody reads any more
  bool errorToFullPipe = false;     ///< standard error a pipe already full, never read
};

struct RunResult {
  int exitCode = -1;  ///< -1 when it did not exit normally
  int signal = 0;     ///< the signal that ended it, if one did
  bool timedOut = false;
  std::string standardOutput;
  std::string standardError;
};

/// Starts the program with exactly the given environment, waits for it
/// (killing it after the timeout) and returns its outcome.
RunResult runTallyup(const RunOptions& options);

/// The binary the tests run: $TALLYUP_TEST_BINARY when set (tallyup built for
/// another host), else the one built beside the tests.
std::string tallyupBinary();

/// The words that start the binary on this host, from $TALLYUP_TEST_RUNNER
/// split at blanks ("qemu-s390x -L /usr/s390x-linux-gnu"); none runs it
/// directly.
std::vector<std::string> tallyupRunner();

}  // namespace testing_support
