/*
 * Runs the program on two identical one-file boards, once bare and once with arguments, and
 * expects exit code 0, silent streams and equal file snapshots from both.
 */
#include <gtest/gtest.h>

#include "board/board_writer.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"

namespace {

using testing_support::runTallyup;
using testing_support::snapshotFiles;
using testing_support::TempDrive;

TEST(RunDriver, ArgumentsChangeNothingAndStandardStreamsStayEmpty) {
  // Each run gets its own drive, so the second can't start from bulletins the first left behind.
  TempDrive plain, withArguments;
  fixture::writeBoard(plain.path(), testing_support::oneFileBoard());
  fixture::writeBoard(withArguments.path(), testing_support::oneFileBoard());

  auto first = runTallyup({.drive = plain.path()});
  // Switch-like words, an argument holding a space and an empty one.
  auto second =
      runTallyup({.drive = withArguments.path(), .arguments = {"/?", "--help", "x y", ""}});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(first.standardOutput, "");
  EXPECT_EQ(first.standardError, "");
  EXPECT_EQ(second.standardOutput, "");
  EXPECT_EQ(second.standardError, "");
  EXPECT_EQ(snapshotFiles(plain.path()), snapshotFiles(withArguments.path()));
}

}  // namespace
