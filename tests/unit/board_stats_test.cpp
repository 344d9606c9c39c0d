/*
 * Checks how a board's totals are scaled for display, how they are reset before a scan, and how
 * short strings cut long values. The scaling cases are a table of parameters, each run as its own
 * test on a fresh stats object. Scaling works in place, replacing the byte total with the scaled
 * number and setting the unit beside it.
 */
#include "core/board_stats.h"

#include <gtest/gtest.h>

#include <string>

using namespace text;
using namespace core;

namespace {

std::string text(const ShortString<6>& unit) {
  return std::string(reinterpret_cast<const char*>(unit.data()), unit.size());
}

struct ScaleCase {
  std::int64_t bytes;
  std::int64_t scaled;
  const char* unit;
};

class ScaleTotalSize : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleTotalSize, GivesNumberAndUnit) {
  BoardStats stats{};
  stats.totalSize = GetParam().bytes;
  scaleTotalSize(stats);
  EXPECT_EQ(stats.totalSize, GetParam().scaled);
  EXPECT_EQ(text(stats.sizeUnit), GetParam().unit);
}

// A unit takes over only above 1024 of the one before, and division drops the remainder: 1024
// stays in bytes, 1025 and 2047 both give 1 K, 1,048,576 is still 1024 K, and 1,049,600 (1025 x
// 1024) becomes 1 Megs. A negative total is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ScaleTotalSize,
    ::testing::Values(ScaleCase{0, 0, " bytes"}, ScaleCase{1024, 1024, " bytes"},
                      ScaleCase{1025, 1, " K"}, ScaleCase{2047, 1, " K"},
                      ScaleCase{1048576, 1024, " K"}, ScaleCase{1049600, 1, " Megs"},
                      ScaleCase{1073741824, 1024, " Megs"}, ScaleCase{1074790400, 1, " Gigs"},
                      ScaleCase{2147483647, 1, " Gigs"}, ScaleCase{-5, -5, " bytes"},
                      // Beyond 32 bits the total no longer wraps; " Gigs" stays the top unit.
                      ScaleCase{5368709120, 5, " Gigs"}, ScaleCase{2147483648, 2, " Gigs"},
                      ScaleCase{1099511627776 * 3, 3072, " Gigs"}));

TEST(ResetStats, SetsTotalsAndDefaultFileOnly) {
  BoardStats stats{};
  stats.totalSize = 9;
  stats.totalDownloads = 9;
  stats.mostPopularDownloads = 9;
  stats.totalFiles = 9;
  // The area count and top caller get values of their own first, so the checks at the end show
  // that the reset leaves them alone.
  stats.areaCount = 7;
  stats.topCaller.assign("Kept");
  resetStats(stats);
  EXPECT_EQ(stats.totalSize, 0);
  EXPECT_EQ(stats.totalDownloads, 0);
  EXPECT_EQ(stats.mostPopularDownloads, 0);
  EXPECT_EQ(stats.totalFiles, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stats.mostPopularFile.data()),
                        stats.mostPopularFile.size()),
            "N/A");
  EXPECT_EQ(stats.areaCount, 7);
  EXPECT_EQ(stats.topCaller.size(), 4u);
}

TEST(ShortString, KeepsFirstNBytesOfALongerValue) {
  ShortString<12> name;
  name.assign("ABCDEFGHIJKLMNOP");
  EXPECT_EQ(name.size(), 12u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.data()), name.size()), "ABCDEFGHIJKL");
  name.assign("");
  EXPECT_EQ(name.size(), 0u);
  // Assigning from a string of larger capacity cuts in the same way, here from 12 bytes to 6.
  ShortString<6> shorter;
  name.assign("LONGNAME.ZIP");
  shorter.assign(name);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(shorter.data()), shorter.size()), "LONGNA");
}

}  // namespace
