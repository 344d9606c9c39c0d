// The fake command interpreter of the tests (tests/e2e/fake_interpreter.sh)
// and the log it writes.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// The fake interpreter's path.
std::string fakeInterpreter();

/// The environment entries of a compile step that completes and says
/// nothing: the fake, logging nowhere.
std::vector<std::string> quietInterpreter();

/// The same as words for `env -i` in a pane script, quoted.
std::string quietInterpreterWords();

/// One call as the fake logged it.
struct InterpreterCall {
  std::vector<std::string> arguments;     ///< after the program path
  std::string directory;                  ///< its current directory, physical
  unsigned long long ignoredSignals = 0;  ///< bit n-1 set: signal n was ignored at its start
  std::string terminalEcho;               ///< "echo", "-echo", or "none" without a terminal
  std::string batchHex;                   ///< tallyup.bat's bytes in hex, "none" when absent
  std::vector<std::string> notes;         ///< further lines, such as how a wait ended
};

/// The calls in a log, in order (none when the log does not exist).
std::vector<InterpreterCall> readInterpreterLog(const std::string& logPath);

/// Bytes as lower-case hex, as the fake logs them.
std::string hexBytes(const std::string& bytes);

/// The batch file the compile step writes, built from its two lines.
std::string expectedBatchFile();

}  // namespace testing_support
