#include <gtest/gtest.h>

#include "board/board_writer.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"

namespace {

using testing_support::quietInterpreter;
using testing_support::runTallyup;
using testing_support::snapshotFiles;
using testing_support::TempDrive;

TEST(RunDriver, ArgumentsChangeNothingAndStandardStreamsStayEmpty) {
  TempDrive plain, withArguments;
  fixture::writeBoard(plain.path(), testing_support::oneFileBoard());
  fixture::writeBoard(withArguments.path(), testing_support::oneFileBoard());

  auto first = runTallyup({.drive = plain.path(), .environment = quietInterpreter()});
  // Anything but one of the three exact forms is a board event's own words.
  auto second = runTallyup({.drive = withArguments.path(),
                            .arguments = {"/?", "--help", "x y", ""},
                            .environment = quietInterpreter()});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(first.standardOutput, "");
  EXPECT_EQ(first.standardError, "");
  EXPECT_EQ(second.standardOutput, "");
  EXPECT_EQ(second.standardError, "");
  EXPECT_EQ(snapshotFiles(plain.path()), snapshotFiles(withArguments.path()));
}

// --version and --help print and do nothing else: no bulletin, no batch
// file, no interpreter run.
TEST(RunDriver, VersionAndHelpPrintAndWriteNothing) {
  for (const char* option : {"--version", "--help"}) {
    TempDrive drive, scratch;
    fixture::writeBoard(drive.path(), testing_support::oneFileBoard());
    const auto before = snapshotFiles(drive.path());
    auto run = runTallyup({.drive = drive.path(),
                           .arguments = {option},
                           .environment = {"COMSPEC=" + testing_support::fakeInterpreter(),
                                           "FAKE_LOG=" + scratch.at("log")}});
    EXPECT_EQ(run.exitCode, 0) << option;
    EXPECT_EQ(run.standardError, "") << option;
    EXPECT_EQ(snapshotFiles(drive.path()), before) << option;
    EXPECT_FALSE(testing_support::exists(scratch.at("log"))) << option;
    if (std::string(option) == "--version") {
      EXPECT_EQ(run.standardOutput, "tallyup " TALLYUP_PROJECT_VERSION "\n");
    } else {
      EXPECT_EQ(run.standardOutput.rfind("Usage: tallyup [--check | --version | --help]\n", 0), 0u)
          << run.standardOutput;
    }
  }
}

}  // namespace
