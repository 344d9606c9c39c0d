// The bundled sample board, scanned: the figures below were worked out by
// hand from the generator's input (tools/make_sample_board.cpp).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "board/file_area_scan.h"
#include "board/user_scan.h"
#include "platform/platform.h"
#include "support/temp_drive.h"

using namespace core;
using namespace text;
using namespace board;

namespace {

using testing_support::TempDrive;

template <std::size_t N>
std::string text(const ShortString<N>& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

TEST(SampleBoard, ScansGiveTheHandWorkedStatistics) {
  TempDrive drive;
  ASSERT_EQ(std::system(("'" TALLYUP_SAMPLE_BOARD "' '" + drive.path() + "'").c_str()), 0);
  testing_support::DriveVariable driveVariable(drive.path(), platform::openDrive);
  BoardStats stats{};
  resetStats(stats);
  scanFileAreas(stats);
  // Six area records (uploads, utils, games, text, sysop, new): 6 - 1.
  EXPECT_EQ(stats.areaCount, 5);
  // uploads 3 + utils 4 + games 5 + text 2; sysop has no list, new an empty one.
  EXPECT_EQ(stats.totalFiles, 14);
  // uploads 48,213 + 211,840 + 96,512 = 356,565
  // utils 202,574 + 94,860 + 1,180,732 + 530,221 = 2,008,387
  // games 2,379,906 + 614,400 + 38,912 + 745,210 + 120,064 = 3,898,492
  // text 18,342 + 62,810 = 81,152
  // 356,565 + 2,008,387 + 3,898,492 + 81,152 = 6,344,596
  EXPECT_EQ(stats.totalSize, 6344596);
  // uploads 12 + 57 + 8 = 77; utils 311 + 140 + 96 + 204 = 751;
  // games 311 + 187 + 75 + 268 + 0 = 841; text 44 + 23 = 67; 77 + 751 + 841 + 67 = 1,736
  EXPECT_EQ(stats.totalDownloads, 1736);
  // PKZ204G.EXE (utils) and DOOM19S.ZIP (games) both have 311: the first met keeps it.
  EXPECT_EQ(text(stats.mostPopularFile), "PKZ204G.EXE");
  EXPECT_EQ(stats.mostPopularDownloads, 311);

  // 6,344,596 / 1024 = 6,195 (" K"); 6,195 / 1024 = 6 (" Megs"); 6 is not above 1024.
  scaleTotalSize(stats);
  EXPECT_EQ(stats.totalSize, 6);
  EXPECT_EQ(text(stats.sizeUnit), " Megs");

  // Record 0 (Sysop: 4,120 calls, 930 up, 1,200 down) is never read.
  // Uploads 37, 64, 12, 0, 58, 2, 0: Dana Whitfield's 64.
  // Downloads 122, 97, 301, 40, 18, 301, 0: The Wanderer first reaches 301.
  // Calls 412, 288, 873, 150, 873, 19, 66: The Wanderer first reaches 873.
  scanUsers(stats);
  EXPECT_EQ(text(stats.topUploader), "Dana Whitfield");
  EXPECT_EQ(text(stats.topDownloader), "The Wanderer");
  EXPECT_EQ(text(stats.topCaller), "The Wanderer");
}

}  // namespace
