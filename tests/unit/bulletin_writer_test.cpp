/*
 * Drives the bulletin's file writer through create, append and close, and compares the bytes that
 * land on a temporary drive. Successful runs take place in the test's own process; failing ones
 * run in a child, because a failure ends the process with an exit code and a printed report.
 * Beside the contents, the tests count the files in the output folder, so that a leftover
 * temporary shows up. An earlier bulletin has to survive a run that fails.
 */
#include "bulletin/bulletin_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "board/board_writer.h"
#include "platform/platform.h"
#include "support/child_process.h"
#include "support/temp_drive.h"

using namespace text;
using namespace bulletin;

namespace {

using testing_support::exists;
using testing_support::readFile;
using testing_support::runInChild;
using testing_support::snapshotFiles;
using testing_support::TempDrive;

// A DOS path from the drive's root; the tests read the same file back through the drive as
// out/bulletin.txt.
constexpr char kOutPath[] = "\\out\\bulletin.txt";

class BulletinWriterTest : public ::testing::Test {
 protected:
  // The folder has to exist before a bulletin is created: a path through a missing folder ends the
  // run with code 3, as a later test shows.
  void SetUp() override { std::filesystem::create_directories(drive.at("out")); }

  // Passes a pointer and a length, so zero bytes inside the string are written like the rest.
  void writeBytes(const std::string& bytes) {
    appendText(writer, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }

  std::string result() { return readFile(drive.at("out/bulletin.txt")); }

  TempDrive drive;
  testing_support::DriveVariable driveVariable{drive.path(), platform::openDrive};
  BulletinWriter writer;
};

TEST_F(BulletinWriterTest, ReplacesAnEarlierFileWhole) {
  fixture::writeFile(drive.at("out/bulletin.txt"), fixture::Bytes(1000, 'o'));
  // Creating and closing with nothing appended still replaces the old 1000 bytes, leaving an empty
  // file.
  createBulletin(writer, kOutPath);
  closeBulletin(writer);
  EXPECT_EQ(result(), "");
  EXPECT_TRUE(exists(drive.at("out/bulletin.txt")));

  createBulletin(writer, kOutPath);
  appendText(writer, "new");
  appendText(writer, "");
  appendLineEnd(writer);
  closeBulletin(writer);
  EXPECT_EQ(result(), "new\r\n");
  EXPECT_EQ(snapshotFiles(drive.at("out")).size(), 1u);  // no temporary beside it
}

TEST_F(BulletinWriterTest, HoldsEveryByteInOrderAcrossBlocks) {
  // Pieces of sizes that end before, at and after the 128-byte block edges,
  // carrying every byte value: escape, 128-255, CR, LF, tab and 26 unchanged.
  std::string expected;
  createBulletin(writer, kOutPath);
  int next = 0;
  // The running totals are 1, 127, 128, 256, 385, 385, 640 and 643, so pieces stop just short of a
  // block edge, exactly on one, and past one. The zero size checks that an empty piece changes
  // nothing.
  for (std::size_t size : {1u, 126u, 1u, 128u, 129u, 0u, 255u, 3u}) {
    std::string piece;
    // The counter runs on across pieces, so a block that is lost, repeated or out of order changes
    // the bytes compared.
    for (std::size_t i = 0; i < size; ++i) piece += static_cast<char>(next++ % 256);
    writeBytes(piece);
    expected += piece;
  }
  ShortString<12> name;
  name.assign("A\x1b\x1a\t\xff");
  appendText(writer, name);
  expected += "A\x1b\x1a\t\xff";
  appendLineEnd(writer);
  expected += "\r\n";
  closeBulletin(writer);
  ASSERT_GT(expected.size(), 600u);
  EXPECT_EQ(result(), expected);
}

TEST_F(BulletinWriterTest, WritesNumbersAtTheirLeastWidth) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1024, "1024"},
      {-1, "-1"},
      {-32768, "-32768"},
      {65535, "65535"},
      {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"},
      {4294967296LL, "4294967296"},  // a total past 32 bits
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  std::string expected;
  createBulletin(writer, kOutPath);
  for (const auto& c : cases) {
    appendNumber(writer, c.value);
    // The bar after each number makes padding on either side of it visible in the comparison.
    appendText(writer, "|");
    expected += std::string(c.text) + "|";
  }
  closeBulletin(writer);
  EXPECT_EQ(result(), expected);  // no line end or byte 26 added at close
}

TEST_F(BulletinWriterTest, CreateFailuresEndTheRunAndChangeNothing) {
  fixture::writeFile(drive.at("out/locked.txt"), fixture::Bytes(4, 'r'));
  chmod(drive.at("out/locked.txt").c_str(), 0444);
  const struct {
    const char* path;
    int exitCode;
    const char* report;
  } cases[] = {
      {"\\missing\\bulletin.txt", 3, "Runtime error 003 at 0031:0001.\r\n"},
      {"\\out\\locked.txt", 5, "Runtime error 005 at 0031:0001.\r\n"},
  };
  for (const auto& c : cases) {
    // A failed create has to stop the child there: the append and close after it would otherwise
    // change the exit code or the output.
    auto outcome = runInChild([&] {
      createBulletin(writer, c.path);
      appendText(writer, "never");
      closeBulletin(writer);
    });
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.path;
    EXPECT_EQ(outcome.standardOutput, c.report) << c.path;
  }
  EXPECT_FALSE(exists(drive.at("missing")));
  EXPECT_EQ(readFile(drive.at("out/locked.txt")), "rrrr");
  EXPECT_EQ(snapshotFiles(drive.at("out")).size(), 1u);
}

TEST_F(BulletinWriterTest, AFullDiskKeepsTheEarlierFileAndLeavesNoTemporary) {
  // A file-size limit makes the host take fewer bytes than given, as a full
  // disk does: once when a full block is passed on, once at close.
  const struct {
    // With 128-byte blocks, 300 bytes under a limit of 200 fail on the second block, which would
    // end at 256, so the report names the append step. With 178 bytes under a limit of 150 the
    // first block fits and the other 50 wait until close, which then fails at 178.
    rlim_t sizeLimit;
    std::size_t bytes;
    const char* report;
  } cases[] = {
      {200, 300, "Runtime error 101 at 0031:0002.\r\n"},
      {150, 178, "Runtime error 101 at 0031:0003.\r\n"},
  };
  for (const auto& c : cases) {
    // Written afresh for each case, before the limit is set, so that the earlier file is whole
    // when the child starts.
    fixture::writeFile(drive.at("out/bulletin.txt"), fixture::Bytes(10, 'e'));
    auto outcome = runInChild([&] {
      // The signal's default action would kill the child at the limit; ignored, it lets the write
      // fail with an error that the writer can report.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{c.sizeLimit, c.sizeLimit};
      // The limit holds for the whole process and cannot be raised again without privilege, so it
      // is set in the child.
      setrlimit(RLIMIT_FSIZE, &limit);
      createBulletin(writer, kOutPath);
      writeBytes(std::string(c.bytes, 'n'));
      closeBulletin(writer);
    });
    EXPECT_EQ(outcome.exitCode, 101) << c.sizeLimit;
    EXPECT_EQ(outcome.standardOutput, c.report) << c.sizeLimit;
    EXPECT_EQ(result(), "eeeeeeeeee") << c.sizeLimit;
    EXPECT_EQ(snapshotFiles(drive.at("out")).size(), 1u) << c.sizeLimit;
  }
}

}  // namespace
