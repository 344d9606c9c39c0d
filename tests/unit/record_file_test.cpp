/*
 * Checks reading fixed-size records from a file by index: opening counts the whole records, a seek
 * picks one, and each read delivers it and moves to the next. Reads are served from a block held
 * in memory, so many cases use counts around the number of 85-byte records that fit one block, and
 * compare every record with generated bytes that reveal its index. Failures after opening end the
 * process with a runtime error, so they are provoked in a child and judged by its exit code and
 * output.
 */
#include "board/record_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "platform/platform.h"
#include "support/child_process.h"
#include "support/temp_drive.h"

using namespace board;

namespace {

using testing_support::runInChild;
using testing_support::TempDrive;

/// A file of `size` bytes where byte i holds i modulo 251, so that every
/// record's content tells where it came from.
fixture::Bytes counting(std::size_t size) {
  fixture::Bytes bytes(size);
  // With records of 304 bytes, record 0 starts with 0 and record 1 with 304 % 251 = 53, so the two
  // cannot be mistaken for each other.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return bytes;
}

/// One record copied out of the block, as a caller keeping it past the next
/// read would.
void readRecord(RecordFile& file, std::uint8_t* buffer) {
  // Copies recordSize bytes, so the buffer must be at least as large as the size the file was
  // opened with.
  std::memcpy(buffer, readRecordInPlace(file), file.recordSize);
}

/// `count` records of `size` bytes, each distinct: its index in its first
/// four bytes, then bytes that depend on the index and the offset.
fixture::Bytes numbered(std::int64_t count, std::size_t size) {
  fixture::Bytes bytes(static_cast<std::size_t>(count) * size);
  for (std::int64_t i = 0; i < count; ++i) {
    std::uint8_t* record = bytes.data() + static_cast<std::size_t>(i) * size;
    // This pattern alone repeats after 251 records, which is why the index is written over its
    // start next.
    for (std::size_t k = 0; k < size; ++k) record[k] = static_cast<std::uint8_t>((i * 7 + k) % 251);
    // Lowest byte first: index 300 becomes 44, 1, 0, 0. Needs records of at least four bytes.
    for (int k = 0; k < 4; ++k) record[k] = static_cast<std::uint8_t>(i >> (8 * k));
  }
  return bytes;
}

/// Records of a file list that fit one block.
constexpr std::int64_t kPerBlock = kRecordBlockBytes / 85;

class RecordFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Only an open file may be closed here: closing a closed one ends the process with runtime
    // error 103.
    if (file.handle != platform::kNoHandle) closeRecordFile(file);
  }

  TempDrive drive;
  testing_support::DriveVariable driveVariable{drive.path(), platform::openDrive};
  RecordFile file;
};

TEST_F(RecordFileTest, CountsWholeRecordsOnly) {
  const struct {
    std::size_t bytes;
    std::uint16_t recordSize;
    std::int64_t records;
  } cases[] = {{0, 304, 0}, {303, 304, 0}, {304, 304, 1}, {700, 304, 2}, {85 * 3, 85, 3}};
  for (const auto& c : cases) {
    fixture::writeFile(drive.at("d/f.dat"), fixture::Bytes(c.bytes, 1));
    ASSERT_EQ(openRecordFile(file, "\\d\\f.dat", c.recordSize), 0);
    EXPECT_EQ(recordCount(file), c.records) << c.bytes << " bytes at " << c.recordSize;
    closeRecordFile(file);
  }
}

TEST_F(RecordFileTest, ReadsTheRecordAtTheSeekAndMovesOn) {
  const fixture::Bytes bytes = counting(700);
  fixture::writeFile(drive.at("d/f.dat"), bytes);
  ASSERT_EQ(openRecordFile(file, "\\d\\f.dat", 304), 0);
  std::uint8_t record[304];
  seekRecord(file, 1);
  readRecord(file, record);
  EXPECT_TRUE(std::equal(record, record + 304, bytes.begin() + 304));
  seekRecord(file, 0);
  readRecord(file, record);
  EXPECT_TRUE(std::equal(record, record + 304, bytes.begin()));
  // Reading record 0 left the position at 1.
  readRecord(file, record);  // no seek: the next record
  EXPECT_TRUE(std::equal(record, record + 304, bytes.begin() + 304));
}

TEST_F(RecordFileTest, EveryRecordArrivesWholeAcrossBlockBoundaries) {
  // One record either side of a full block and of three full blocks, where a wrong block start or
  // a short last block would show.
  const std::int64_t counts[] = {1,
                                 kPerBlock - 1,
                                 kPerBlock,
                                 kPerBlock + 1,
                                 3 * kPerBlock - 1,
                                 3 * kPerBlock,
                                 3 * kPerBlock + 1};
  for (std::int64_t count : counts) {
    const fixture::Bytes bytes = numbered(count, 85);
    fixture::writeFile(drive.at("d/f.mdb"), bytes);
    ASSERT_EQ(openRecordFile(file, "\\d\\f.mdb", 85), 0);
    ASSERT_EQ(recordCount(file), count);
    std::uint8_t record[85];
    for (std::int64_t i = 0; i < count; ++i) {
      seekRecord(file, i);
      // Into a buffer, or where it lies in the block held: the same bytes.
      const std::uint8_t* got = record;
      if (i % 2 == 0) {
        readRecord(file, record);
      } else {
        got = readRecordInPlace(file);
      }
      ASSERT_TRUE(std::equal(got, got + 85, bytes.begin() + i * 85))
          << "record " << i << " of " << count;
    }
    // Back to a record of an earlier block, and the one after it without a seek.
    seekRecord(file, 0);
    readRecord(file, record);
    EXPECT_TRUE(std::equal(record, record + 85, bytes.begin()));
    // With a single record a second read would go past the end and end the whole test process.
    if (count > 1) {
      readRecord(file, record);
      EXPECT_TRUE(std::equal(record, record + 85, bytes.begin() + 85));
    }
    closeRecordFile(file);
  }
}

TEST_F(RecordFileTest, ForEachRecordVisitsEachInOrderWithItsRowShownFirst) {
  // Both ends are included, so 0 to -1 is the empty range. The last case starts at the final
  // record of the first block and ends at the first record of the third, so it crosses two
  // boundaries.
  const struct {
    std::int64_t count, first, last;
  } cases[] = {{0, 0, -1},
               {5, 1, 4},
               {kPerBlock, 0, kPerBlock - 1},
               {3 * kPerBlock + 1, 0, 3 * kPerBlock},
               {3 * kPerBlock + 1, 1, 3 * kPerBlock},
               {3 * kPerBlock + 1, kPerBlock - 1, 2 * kPerBlock}};
  for (const auto& c : cases) {
    const fixture::Bytes bytes = numbered(c.count, 85);
    fixture::writeFile(drive.at("d/f.mdb"), bytes);
    ASSERT_EQ(openRecordFile(file, "\\d\\f.mdb", 85), 0);
    ASSERT_EQ(recordCount(file), c.count);
    // Each index shown once, in order, and its record visited only after its
    // row; every record visited is the one at that index.
    std::int64_t shownTo = c.first - 1;
    std::int64_t visited = c.first;
    bool inOrder = true;
    forEachRecord(
        file, c.first, c.last,
        [&](std::int64_t from, std::int64_t to) {
          // An empty stretch may be announced; it shows nothing and must not move shownTo.
          if (to < from) return;
          inOrder = inOrder && from == shownTo + 1;
          shownTo = to;
        },
        [&](const std::uint8_t* record) {
          inOrder = inOrder && visited <= shownTo &&
                    std::equal(record, record + 85, bytes.begin() + visited * 85);
          // Counts on even after a mismatch, so the check on the number of visits stands apart
          // from the one on order.
          ++visited;
        });
    EXPECT_TRUE(inOrder) << c.count << " from " << c.first << " to " << c.last;
    EXPECT_EQ(shownTo, c.last) << c.count;
    EXPECT_EQ(visited, c.last + 1) << c.count;
    closeRecordFile(file);
  }
}

TEST_F(RecordFileTest, RecordsCountedAtOpenReadAsWrittenWhenTheFileGrows) {
  const fixture::Bytes bytes = numbered(2 * kPerBlock + 5, 85);
  fixture::writeFile(drive.at("d/f.mdb"),
                     fixture::Bytes(bytes.begin(), bytes.begin() + 85 * kPerBlock));
  ASSERT_EQ(openRecordFile(file, "\\d\\f.mdb", 85), 0);
  const std::int64_t count = recordCount(file);
  ASSERT_EQ(count, kPerBlock);
  std::uint8_t record[85];
  // Read before the file grows, so the reads below go on from a file already in use, without a
  // seek, at record 1.
  readRecord(file, record);
  fixture::writeFile(drive.at("d/f.mdb"), bytes);  // grown while open
  for (std::int64_t i = 1; i < count; ++i) {
    readRecord(file, record);
    // The longer file starts with the same bytes as the shorter one, so this holds whether a
    // record was fetched before or after the growth.
    ASSERT_TRUE(std::equal(record, record + 85, bytes.begin() + i * 85)) << "record " << i;
  }
}

TEST_F(RecordFileTest, OpenReportsTheDosNumberAndLeavesTheFileClosed) {
  fixture::writeFile(drive.at("d/ro.dat"), fixture::Bytes(304, 1));
  chmod(drive.at("d/ro.dat").c_str(), 0444);
  EXPECT_EQ(openRecordFile(file, "\\d\\missing.dat", 304), 2);
  EXPECT_EQ(openRecordFile(file, "\\nodir\\f.dat", 304), 3);
  EXPECT_EQ(openRecordFile(file, "\\d\\ro.dat", 304), 5);  // read-only fails like a missing one
  EXPECT_EQ(openRecordFile(file, "\\d", 304), 5);
  // Also what keeps TearDown from closing a file that was never opened.
  EXPECT_EQ(file.handle, platform::kNoHandle);
}

TEST_F(RecordFileTest, OnlyTheFirst79CharactersOfThePathUpToAZeroByteAreUsed) {
  // "\d\" and a 76-character name make 79 characters.
  const std::string name(76, 'n');
  fixture::writeFile(drive.at("d/" + name), fixture::Bytes(85, 1));
  fixture::writeFile(drive.at("d/short"), fixture::Bytes(85 * 2, 1));

  // Success shows that EXTRA.MDB was cut off, as no file has the full name.
  EXPECT_EQ(openRecordFile(file, ("\\d\\" + name + "EXTRA.MDB").c_str(), 85), 0);
  EXPECT_EQ(recordCount(file), 1);
  // The string ends at the zero byte inside it, so the path used is \d\short and .mdb is never
  // seen.
  const char withZero[] = "\\d\\short\0.mdb";
  EXPECT_EQ(openRecordFile(file, withZero, 85), 0);  // reopening gives the old handle back
  // Two records instead of one tell that the second file is the one now open.
  EXPECT_EQ(recordCount(file), 2);
}

TEST_F(RecordFileTest, ClosedFileCanBeOpenedAgainWithAnotherRecordSize) {
  fixture::writeFile(drive.at("d/a.dat"), fixture::Bytes(700, 1));
  fixture::writeFile(drive.at("d/b.dat"), fixture::Bytes(700, 1));
  ASSERT_EQ(openRecordFile(file, "\\d\\a.dat", 304), 0);
  closeRecordFile(file);
  EXPECT_EQ(file.handle, platform::kNoHandle);
  ASSERT_EQ(openRecordFile(file, "\\d\\b.dat", 85), 0);
  // 8 * 85 = 680, with 20 bytes over. The earlier size of 304 would give 2, so the new size is the
  // one in use.
  EXPECT_EQ(recordCount(file), 8);
}

TEST_F(RecordFileTest, FailuresEndTheRunWithTheirNumber) {
  fixture::writeFile(drive.at("d/f.dat"), counting(700));
  // Each body gets a file already open with 304-byte records, two of them in 700 bytes. In the
  // expected reports the last digit follows the call that failed: 2 for a seek, 3 for a read, 4
  // for a close. Seeking past the end is no failure in itself; the read after it is.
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
         // Record 1 covers bytes 304 to 607, of which only 96 remain after the cut to 400,
         // although the count taken before still says 2.
         ftruncate(static_cast<int>(f.handle), 400);
         std::uint8_t record[304];
         seekRecord(f, count - 1);
         readRecord(f, record);
       },
       100, "Runtime error 100 at 0021:0003.\r\n"},
      {"a part record at the end is never read",
       [](RecordFile& f) {
         // 700 bytes: records 0 and 1, then 92 bytes of a third.
         std::uint8_t record[304];
         seekRecord(f, 1);
         readRecord(f, record);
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
      // Should the open fail, the child returns normally with exit code 0, which no case expects,
      // so the failure is still noticed.
      if (openRecordFile(f, "\\d\\f.dat", 304) != 0) return;
      c.body(f);
    });
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(outcome.standardOutput, c.report) << c.what;
  }
}

TEST_F(RecordFileTest, AFileThatShrinksBetweenTwoBlocksEndsTheRunWith100AtTheRead) {
  // The first block is held whole; the file then loses all but 10 records of
  // the second, so the read that needs the second block comes up short.
  const std::int64_t count = 2 * kPerBlock + 3;
  const fixture::Bytes bytes = numbered(count, 85);
  fixture::writeFile(drive.at("d/f.mdb"), bytes);
  // failsAt is the index of the first record no longer whole. Ten records and 40 bytes into the
  // second block the first ten are still delivered, while 84 bytes are one short of a record and
  // deliver none.
  const struct {
    const char* what;
    std::int64_t keptBytes;
    std::int64_t failsAt;
  } cases[] = {
      {"to the end of the first block", 85 * kPerBlock, kPerBlock},
      {"into the second block", 85 * (kPerBlock + 10) + 40, kPerBlock + 10},
      {"to a part record", 85 * kPerBlock + 84, kPerBlock},
  };
  for (const auto& c : cases) {
    // Written anew each time, because the child before has cut the file on disk.
    fixture::writeFile(drive.at("d/f.mdb"), bytes);
    auto outcome = runInChild([&] {
      RecordFile f;
      if (openRecordFile(f, "\\d\\f.mdb", 85) != 0) return;
      std::uint8_t record[85];
      // Taken before the cut, so the loop goes on to records that are no longer there.
      const std::int64_t counted = recordCount(f);
      for (std::int64_t i = 0; i < counted; ++i) {
        // By now the read of record 0 has brought in the first block, so the records up to its end
        // come from memory and not from the shortened file.
        if (i == 1) ftruncate(static_cast<int>(f.handle), c.keptBytes);
        seekRecord(f, i);
        readRecord(f, record);
        // Every record delivered is the one written; the report says where
        // it stopped.
        if (!std::equal(record, record + 85, bytes.begin() + i * 85)) _exit(50);
        // Written once the final readable record has been delivered and compared. The report
        // straight after "last " in the output thus proves that the very next read failed, neither
        // an earlier nor a later one.
        if (i + 1 == c.failsAt) platform::writeStandardOutput("last ", 5);
      }
    });
    EXPECT_EQ(outcome.exitCode, 100) << c.what;
    EXPECT_EQ(outcome.standardOutput, "last Runtime error 100 at 0021:0003.\r\n") << c.what;
  }
}

}  // namespace
