#include <gtest/gtest.h>

#include "board/board_writer.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"

namespace {

using testing_support::runTallyup;
using testing_support::snapshotFiles;
using testing_support::TempDrive;

board::Board smallBoard() {
  board::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}};
  return b;
}

TEST(RunDriver, ArgumentsChangeNothingAndStandardStreamsStayEmpty) {
  TempDrive plain, withArguments;
  board::writeBoard(plain.path(), smallBoard());
  board::writeBoard(withArguments.path(), smallBoard());

  auto first = runTallyup({.drive = plain.path()});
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
