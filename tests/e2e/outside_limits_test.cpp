// A run limited from outside: a file size limit while a bulletin is written,
// and standard output a pipe whose reader has gone. The write fails and the
// run ends with its error number, as for any failed write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "board/board_writer.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

constexpr char kGraphics[] = "vandor/english/graphics";

// Runs tallyup under a file size limit of one block (512 or 1024 bytes, as
// the shell counts them): the ANSI bulletin, some 2 KB, meets it at one of
// its 128-byte writes, and the run ends as on a full disk.
void expectDiskFullUnderOneBlockLimit(const TempDrive& drive) {
  auto run = runTallyup({.drive = drive.path(),
                         .arguments = {"-c", "ulimit -f 1 && exec \"$0\"", tallyupBinary()},
                         .program = "/bin/sh"});
  EXPECT_EQ(run.signal, 0) << "ended by a signal";
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_EQ(run.standardOutput, "Runtime error 101 at 0031:0002.\r\n");
}

// A file size limit met by a bulletin written through a temporary: the old
// bulletins and the batch folder stay as they were.
TEST(OutsideLimits, AFileSizeLimitIsAFullDiskToTheRun) {
  TempDrive drive;
  fixture::writeBoard(drive.path(), twoFileBoard());
  ASSERT_EQ(runTallyup({.drive = drive.path()}).exitCode, 0);
  const auto earlier = snapshotFiles(drive.at(kGraphics));
  const auto earlierBatch = snapshotFiles(drive.at("vandor/qzdraw"));
  ASSERT_GT(earlier.at("tallyup.ans").size(), 1024u);

  expectDiskFullUnderOneBlockLimit(drive);
  EXPECT_EQ(snapshotFiles(drive.at(kGraphics)), earlier) << "no temporary, the bulletins kept";
  EXPECT_EQ(snapshotFiles(drive.at("vandor/qzdraw")), earlierBatch);
}

// A bulletin written in place (it has another hard link) meets the limit
// before any of its old bytes are cut: both its names still hold them.
TEST(OutsideLimits, AFileSizeLimitLeavesABulletinWrittenInPlaceAsItWas) {
  TempDrive drive;
  fixture::writeBoard(drive.path(), twoFileBoard());
  const std::string ansi = drive.at(std::string(kGraphics) + "/tallyup.ans");
  const fixture::Bytes old(700, 'o');
  fixture::writeFile(ansi, old);
  ASSERT_EQ(link(ansi.c_str(), drive.at("ansi-link").c_str()), 0);

  expectDiskFullUnderOneBlockLimit(drive);
  const std::string oldText(old.begin(), old.end());
  EXPECT_EQ(readFile(ansi), oldText);
  EXPECT_EQ(readFile(drive.at("ansi-link")), oldText);
}

// The report is lost; the exit code is still the error number.
TEST(OutsideLimits, AFailingRunIntoAClosedPipeEndsWithItsErrorNumber) {
  TempDrive drive;
  fixture::Board b = twoFileBoard();
  b.hasGraphicsDirectory = false;
  fixture::writeBoard(drive.path(), b);

  auto run = runTallyup({.drive = drive.path(), .outputToClosedPipe = true});
  EXPECT_EQ(run.signal, 0) << "ended by a signal";
  EXPECT_EQ(run.exitCode, 3);
}

}  // namespace
