/*
 * Runs the step that compiles the screen script in a child process and checks which directory is
 * current afterwards and how often the command interpreter ran. A fake interpreter logs its calls,
 * and the child prints its final directory for the parent to compare. One test varies the starting
 * directory and the interpreter setting; the other makes directory changes fail and expects the
 * run to end before the interpreter is started.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "board/board_writer.h"
#include "bulletin/bulletins.h"
#include "console/console.h"
#include "core/run.h"
#include "support/child_process.h"
#include "support/deny_directory_change.h"
#include "support/fake_interpreter.h"
#include "support/temp_drive.h"

using namespace core;
using namespace console;
using namespace bulletin;

namespace {

using namespace testing_support;

using Variables = std::vector<std::pair<std::string, std::string>>;

// Runs the step in a child of its own session (so no terminal is drawn on),
// started in `start`, and writes the directory current afterwards to
// standard output.
ChildOutcome runStep(const std::string& drive, const std::string& start, const Variables& variables,
                     bool denyChdir = false) {
  // The session, environment, directory and filter are all state of the process, so changing them
  // in a child keeps one case from affecting the next.
  return runInChild([&] {
    setsid();
    // Cleared before the case's variables are applied, so the case with no interpreter does not
    // pick up the one from the surrounding shell.
    unsetenv("COMSPEC");
    setenv("TALLYUP_DRIVE", drive.c_str(), 1);
    for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
    // Codes 90 to 92 mark failures of the set-up itself, apart from the exit codes of the step.
    if (chdir(start.c_str()) != 0) _exit(90);
    // Installed after the change to the starting directory, which the filter would refuse too.
    if (denyChdir && !denyDirectoryChanges(EACCES)) _exit(91);
    core::startRun();
    console::openConsole();
    bulletin::prepareScreenScriptCompile();
    bulletin::compileScreenScript();
    char directory[4096];
    if (getcwd(directory, sizeof directory) == nullptr) _exit(92);
    (void)!write(STDOUT_FILENO, directory, std::string(directory).size());
  });
}

fixture::Board compilerDirectoryOnly() {
  fixture::Board b;
  b.hasAreaList = false;
  b.hasUserFile = false;
  return b;
}

TEST(CompileStepDirectory, TheSavedDirectoryIsCurrentAgainAfterTheStep) {
  TempDrive drive, scratch;
  fixture::writeBoard(drive.path(), compilerDirectoryOnly());
  std::filesystem::create_directories(drive.at("vandor/english"));
  const std::string log = scratch.at("interpreter.log");
  const Variables fake = {{"COMSPEC", fakeInterpreter()}, {"FAKE_LOG", log}};
  const struct {
    const char* what;
    std::string start;
    Variables variables;
    std::size_t calls;
  } cases[] = {
      {"the drive's root", drive.path(), fake, 2},
      {"a folder inside the drive", drive.at("vandor/english"), fake, 2},
      {"a folder outside the drive", scratch.path(), fake, 2},
      {"no interpreter", drive.at("vandor/english"), {{"FAKE_LOG", log}}, 0},
      {"an empty interpreter", scratch.path(), {{"COMSPEC", ""}, {"FAKE_LOG", log}}, 0},
  };
  for (const auto& c : cases) {
    // The log is shared by the cases, so it is removed first and the count belongs to one case;
    // where no interpreter runs, no log is there and the count is 0.
    std::filesystem::remove(log);
    auto outcome = runStep(drive.path(), c.start, c.variables);
    EXPECT_EQ(outcome.exitCode, 0) << c.what;
    // The system gives an absolute path free of symbolic links, so each starting path has to be in
    // that form to compare equal.
    EXPECT_EQ(outcome.standardOutput, c.start) << c.what;
    EXPECT_EQ(readInterpreterLog(log).size(), c.calls) << c.what;
  }
}

TEST(CompileStepDirectory, AFailingChangeEndsTheRunBeforeAnyInterpreterRuns) {
  TempDrive drive, scratch;
  fixture::writeBoard(drive.path(), compilerDirectoryOnly());
  const std::string log = scratch.at("interpreter.log");

  auto outcome = runStep(drive.path(), scratch.path(),
                         {{"COMSPEC", fakeInterpreter()}, {"FAKE_LOG", log}}, true);

  // Checked first and fatally, so a host that cannot install the filter is reported as such and
  // not as a wrong exit code.
  ASSERT_NE(outcome.exitCode, 91) << "the host refused the chdir filter";
  EXPECT_EQ(outcome.exitCode, 5);
  EXPECT_EQ(outcome.standardOutput, "Runtime error 005 at 0035:0001.\r\n");
  // The batch file is already complete when the directory change fails, which fixes the order:
  // write it, change directory, then run the interpreter.
  EXPECT_EQ(readFile(drive.at("vandor/qzdraw/tallyup.bat")), expectedBatchFile());
  EXPECT_FALSE(exists(log));
}

}  // namespace
