// Runs a piece of the program in a forked child, for code that ends the
// process (endRun, failRun): the real exit code and the bytes on standard
// output are what a test checks.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

struct ChildOutcome {
  int exitCode = -1;  ///< -1 when the child did not exit normally
  std::string standardOutput;
};

/// Forks, runs `body` in the child with standard output captured, and exits
/// the child with 0 if `body` returns.
ChildOutcome runInChild(const std::function<void()>& body);

}  // namespace testing_support
