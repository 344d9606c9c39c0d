// Boards past the 16-bit counts of the host's own program: every record is
// read and the totals do not wrap.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "board/board_writer.h"
#include "board/file_area_scan.h"
#include "board/user_scan.h"
#include "platform/platform.h"
#include "support/temp_drive.h"

using namespace core;
using namespace text;
using namespace board;

namespace {

using testing_support::TempDrive;

// The bytes are copied by count through a cast, so the helper needs no terminating zero, and
// deducing N lets it take short strings of different capacities.
template <std::size_t N>
std::string text(const ShortString<N>& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

class BeyondOldLimits : public ::testing::Test {
 protected:
  TempDrive drive;
  // Declared after the drive because its initialiser reads the drive's path; members are destroyed
  // in reverse, so the variable goes before the folder it names.
  testing_support::DriveVariable driveVariable{drive.path(), platform::openDrive};
};

TEST_F(BeyondOldLimits, SeventyThousandFilesInOneListAreAllReadAndSummed) {
  fixture::Area area{"\\vandor\\files\\huge", {}};
  // The fillers have 1 download each, so the last record's 50 can win only if the scan gets as far
  // as index 69,999.
  area.files.assign(70000, fixture::File{"SAME.ZIP", 40000, 1});
  area.files.back() = {"LAST.ZIP", 40000, 50};  // index 69,999
  fixture::writeBoard(drive.path(), {.areas = {area}});

  BoardStats stats{};
  resetStats(stats);
  scanFileAreas(stats);
  EXPECT_EQ(stats.totalFiles, 70000);
  EXPECT_EQ(stats.totalSize, 2800000000);  // 70,000 x 40,000, past 2^31
  EXPECT_EQ(stats.totalDownloads, 70049);  // 69,999 x 1 + 50, past 65,535
  EXPECT_EQ(text(stats.mostPopularFile), "LAST.ZIP");
  EXPECT_EQ(stats.mostPopularDownloads, 50);
}

TEST_F(BeyondOldLimits, AnAreaListOfMoreThan32768RecordsIsReadWhole) {
  fixture::Board b;
  // The filler areas list no files, so the single file in the totals has to come from the last
  // area.
  b.areas.assign(32769, fixture::Area{"\\vandor\\files\\none", {}, false});
  b.areas.back() = {"\\vandor\\files\\last", {{"END.ZIP", 7, 3}}};  // index 32,768
  fixture::writeBoard(drive.path(), b);

  BoardStats stats{};
  resetStats(stats);
  scanFileAreas(stats);
  // The value expected is the last record's index, not the number of records: 32,769 areas give
  // 32,768, one past the signed 16-bit maximum of 32,767.
  EXPECT_EQ(stats.areaCount, 32768);
  EXPECT_EQ(stats.totalFiles, 1);
  EXPECT_EQ(text(stats.mostPopularFile), "END.ZIP");
}

TEST_F(BeyondOldLimits, AUserPastIndex32768TakesTheTitles) {
  fixture::Board b;
  // The fillers tie at 1 in all three figures, so the 2s of the last user take each title
  // outright.
  b.users.assign(32770, fixture::User{"Everyone", 1, 1, 1});
  b.users.back() = {"Last Of All", 2, 2, 2};  // index 32,769
  fixture::writeBoard(drive.path(), b);

  BoardStats stats{};
  scanUsers(stats);
  EXPECT_EQ(text(stats.topUploader), "Last Of All");
  EXPECT_EQ(text(stats.topDownloader), "Last Of All");
  EXPECT_EQ(text(stats.topCaller), "Last Of All");
}

}  // namespace
