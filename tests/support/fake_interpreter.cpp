/*
 * Supplies the fake interpreter's path and environment in the forms tests need, and turns the log
 * it writes back into structured calls. Parsing goes line by line: a call line opens a record, and
 * the lines after it fill that record until the next one.
 */
#include "support/fake_interpreter.h"

#include <fstream>

namespace testing_support {

std::string fakeInterpreter() {
  return std::string(TALLYUP_SOURCE_DIR) + "/tests/e2e/fake_interpreter.sh";
}

std::vector<std::string> quietInterpreter() {
  return {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=/dev/null"};
}

std::string quietInterpreterWords() {
  return "COMSPEC='" + fakeInterpreter() + "' FAKE_LOG=/dev/null";
}

std::vector<InterpreterCall> readInterpreterLog(const std::string& logPath) {
  std::vector<InterpreterCall> calls;
  std::ifstream in(logPath);
  std::string line;
  // A file that could not be opened fails the first getline, which leaves the list empty.
  while (std::getline(in, line)) {
    if (line.rfind("call ", 0) == 0) {
      calls.emplace_back();
    } else if (calls.empty()) {
      // Lines before the first call have no record to go to, and back() needs one.
      continue;
    } else if (line.rfind("arg [", 0) == 0 && line.back() == ']') {
      // The brackets keep blanks and empty arguments visible: "arg [a b]" has 9 characters, so 3
      // are taken from position 5.
      calls.back().arguments.push_back(line.substr(5, line.size() - 6));
    } else if (line.rfind("cwd ", 0) == 0) {
      calls.back().directory = line.substr(4);
    } else if (line.rfind("ignored ", 0) == 0) {
      calls.back().ignoredSignals = std::stoull(line.substr(8), nullptr, 16);
    } else if (line.rfind("terminal ", 0) == 0) {
      calls.back().terminalEcho = line.substr(9);
    } else if (line.rfind("bat ", 0) == 0) {
      calls.back().batchHex = line.substr(4);
    } else {
      calls.back().notes.push_back(line);
    }
  }
  return calls;
}

std::string hexBytes(const std::string& bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // Unsigned, so that 0xC4 gives the indexes 12 and 4 and never a negative one.
  for (unsigned char c : bytes) {
    hex += kHex[c >> 4];
    hex += kHex[c & 0xF];
  }
  return hex;
}

std::string expectedBatchFile() {
  return std::string("@echo off") + "\r\n" + "qzcomp \\vandor\\english\\graphics\\tallyup" + "\r\n";
}

}  // namespace testing_support
