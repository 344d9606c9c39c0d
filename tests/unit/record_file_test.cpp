#include "host/record_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "board/board_writer.h"
#include "support/child_process.h"
#include "support/temp_drive.h"

namespace {

using testing_support::runInChild;
using testing_support::TempDrive;

/// A file of `size` bytes where byte i holds i modulo 251, so that every
/// record's content tells where it came from.
board::Bytes counting(std::size_t size) {
  board::Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return bytes;
}

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TALLYUP_DRIVE", drive.path().c_str(), 1); }
  void TearDown() override {
    if (file.handle != platform::kNoHandle) closeRecordFile(file);
    unsetenv("TALLYUP_DRIVE");
  }

  TempDrive drive;
  RecordFile file;
};

TEST_F(RecordFileTest, CountsWholeRecordsOnly) {
  const struct {
    std::size_t bytes;
    std::uint16_t recordSize;
    std::int64_t records;
  } cases[] = {{0, 304, 0}, {303, 304, 0}, {304, 304, 1}, {700, 304, 2}, {85 * 3, 85, 3}};
  for (const auto& c : cases) {
    board::writeFile(drive.at("d/f.dat"), board::Bytes(c.bytes, 1));
    ASSERT_EQ(openRecordFile(file, "\\d\\f.dat", c.recordSize), 0);
    EXPECT_EQ(recordCount(file), c.records) << c.bytes << " bytes at " << c.recordSize;
    closeRecordFile(file);
  }
}

TEST_F(RecordFileTest, ReadsTheRecordAtTheSeekAndMovesOn) {
  const board::Bytes bytes = counting(700);
  board::writeFile(drive.at("d/f.dat"), bytes);
  ASSERT_EQ(openRecordFile(file, "\\d\\f.dat", 304), 0);
  std::uint8_t record[304];
  seekRecord(file, 1);
  readRecord(file, record);
  EXPECT_TRUE(std::equal(record, record + 304, bytes.begin() + 304));
  seekRecord(file, 0);
  readRecord(file, record);
  EXPECT_TRUE(std::equal(record, record + 304, bytes.begin()));
  readRecord(file, record);  // no seek: the next record
  EXPECT_TRUE(std::equal(record, record + 304, bytes.begin() + 304));
}

TEST_F(RecordFileTest, OpenReportsTheDosNumberAndLeavesTheFileClosed) {
  board::writeFile(drive.at("d/ro.dat"), board::Bytes(304, 1));
  chmod(drive.at("d/ro.dat").c_str(), 0444);
  EXPECT_EQ(openRecordFile(file, "\\d\\missing.dat", 304), 2);
  EXPECT_EQ(openRecordFile(file, "\\nodir\\f.dat", 304), 3);
  EXPECT_EQ(openRecordFile(file, "\\d\\ro.dat", 304), 5);  // read-only fails like a missing one
  EXPECT_EQ(openRecordFile(file, "\\d", 304), 5);
  EXPECT_EQ(file.handle, platform::kNoHandle);
}

TEST_F(RecordFileTest, OnlyTheFirst79CharactersOfThePathUpToAZeroByteAreUsed) {
  // "\d\" and a 76-character name make 79 characters.
  const std::string name(76, 'n');
  board::writeFile(drive.at("d/" + name), board::Bytes(85, 1));
  board::writeFile(drive.at("d/short"), board::Bytes(85 * 2, 1));

  EXPECT_EQ(openRecordFile(file, ("\\d\\" + name + "EXTRA.MDB").c_str(), 85), 0);
  EXPECT_EQ(recordCount(file), 1);
  const char withZero[] = "\\d\\short\0.mdb";
  EXPECT_EQ(openRecordFile(file, withZero, 85), 0);  // reopening gives the old handle back
  EXPECT_EQ(recordCount(file), 2);
}

TEST_F(RecordFileTest, ClosedFileCanBeOpenedAgainWithAnotherRecordSize) {
  board::writeFile(drive.at("d/a.dat"), board::Bytes(700, 1));
  board::writeFile(drive.at("d/b.dat"), board::Bytes(700, 1));
  ASSERT_EQ(openRecordFile(file, "\\d\\a.dat", 304), 0);
  closeRecordFile(file);
  EXPECT_EQ(file.handle, platform::kNoHandle);
  ASSERT_EQ(openRecordFile(file, "\\d\\b.dat", 85), 0);
  EXPECT_EQ(recordCount(file), 8);
}

TEST_F(RecordFileTest, FailuresEndTheRunWithTheirNumber) {
  board::writeFile(drive.at("d/f.dat"), counting(700));
  const struct {
    const char* what;
    void (*body)(RecordFile&);
    int exitCode;
    const char* report;
  } cases[] = {
      {"seek to the count, then read",
       [](RecordFile& f) {
         seekRecord(f, 2);  // the seek itself succeeds
         std::uint8_t record[304];
         readRecord(f, record);
       },
       100, "Runtime error 100 at 0021:0003.\r\n"},
      {"seek far past the end, then read",
       [](RecordFile& f) {
         seekRecord(f, 1000000);
         std::uint8_t record[304];
         readRecord(f, record);
       },
       100, "Runtime error 100 at 0021:0003.\r\n"},
      {"the file shrank after it was counted",
       [](RecordFile& f) {
         const std::int64_t count = recordCount(f);
         ftruncate(static_cast<int>(f.handle), 400);
         std::uint8_t record[304];
         seekRecord(f, count - 1);
         readRecord(f, record);
       },
       100, "Runtime error 100 at 0021:0003.\r\n"},
      {"read a closed file",
       [](RecordFile& f) {
         closeRecordFile(f);
         std::uint8_t record[304];
         readRecord(f, record);
       },
       103, "Runtime error 103 at 0021:0003.\r\n"},
      {"seek a closed file",
       [](RecordFile& f) {
         closeRecordFile(f);
         seekRecord(f, 0);
       },
       103, "Runtime error 103 at 0021:0002.\r\n"},
      {"close a closed file",
       [](RecordFile& f) {
         closeRecordFile(f);
         closeRecordFile(f);
       },
       103, "Runtime error 103 at 0021:0004.\r\n"},
  };
  for (const auto& c : cases) {
    auto outcome = runInChild([&] {
      RecordFile f;
      if (openRecordFile(f, "\\d\\f.dat", 304) != 0) return;
      c.body(f);
    });
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(outcome.standardOutput, c.report) << c.what;
  }
}

}  // namespace
