/*
 * Checks how scanUsers picks the names of the top uploader, downloader and caller from a board's
 * user file. Each case lays a user file, or something in its place, on a temporary drive, runs the
 * scan over names preset to a stale value, and compares the three results. An empty name therefore
 * means the scan cleared it, while "stale" means the scan never touched it.
 */
#include "board/user_scan.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "platform/platform.h"
#include "support/temp_drive.h"

using namespace core;
using namespace text;
using namespace board;

namespace {

using testing_support::TempDrive;

// Takes the length from size(), so the result does not depend on a terminating zero.
std::string text(const ShortString<36>& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

class UserScan : public ::testing::Test {
 protected:
  /// Scans from names that hold a stale value, so that leaving or clearing
  /// them shows.
  BoardStats scanWritten() {
    BoardStats stats{};
    stats.topUploader.assign("stale");
    stats.topDownloader.assign("stale");
    stats.topCaller.assign("stale");
    scanUsers(stats);
    return stats;
  }

  // Must stay declared before driveVariable, whose initializer calls drive.path().
  TempDrive drive;
  testing_support::DriveVariable driveVariable{drive.path(), platform::openDrive};
};

TEST_F(UserScan, TitlesGoToTheFirstStrictlyHighestFromRecordOne) {
  using U = fixture::User;
  const U reserved{"Reserved", 30000, 30000, 30000};  // record 0 would win everything
  const struct {
    const char* what;
    // The numbers after a name count calls, uploads and downloads, which is not the order of the
    // expected names below. In the 40000 case the stored value is -25536 as a signed 16-bit
    // number, so Ann's 3 takes downloads, while Bob's 2 and 1 take calls and uploads.
    std::vector<U> users;
    const char* uploader;
    const char* downloader;
    const char* caller;
  } cases[] = {
      {"no records", {}, "", "", ""},
      {"only record 0", {reserved}, "", "", ""},
      {"five records",
       {reserved, {"Ann", 10, 3, 1}, {"Bob", 20, 1, 9}, {"Cy", 5, 8, 2}, {"Di", 1, 2, 3}},
       "Cy",
       "Bob",
       "Bob"},
      {"one user holds all three",
       {reserved, {"Ann", 1, 1, 1}, {"Bob", 9, 9, 9}},
       "Bob",
       "Bob",
       "Bob"},
      {"ties keep the lower index",
       {reserved, {"Ann", 7, 0, 4}, {"Bob", 7, 0, 4}, {"Cy", 6, 0, 4}},
       "",
       "Ann",
       "Ann"},
      {"zero and negative counts never win",
       {reserved, {"Ann", 0, -5, 0}, {"Bob", -1, 0, 0}},
       "",
       "",
       ""},
      {"a stored 40000 reads as negative",
       {reserved,
        {"Ann", static_cast<std::int16_t>(40000), static_cast<std::int16_t>(40000), 3},
        {"Bob", 2, 1, static_cast<std::int16_t>(40000)}},
       "Bob",
       "Ann",
       "Bob"},
      {"a name longer than 36 is cut",
       {reserved, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-tail", 1, 1, 1}},
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
  };
  for (const auto& c : cases) {
    fixture::writeBoard(drive.path(), {.users = c.users});
    const BoardStats stats = scanWritten();
    EXPECT_EQ(text(stats.topUploader), c.uploader) << c.what;
    EXPECT_EQ(text(stats.topDownloader), c.downloader) << c.what;
    EXPECT_EQ(text(stats.topCaller), c.caller) << c.what;
  }
}

TEST_F(UserScan, AUserFileThatDoesNotOpenLeavesTheNamesAlone) {
  const std::string userFile = drive.at("vandor/brixdata/brixuser.dat");
  for (const char* what : {"missing", "read-only", "directory"}) {
    // Clears the previous round's tree: a regular file left at this path would stop
    // create_directories, and "missing" needs nothing there.
    std::filesystem::remove_all(drive.at("vandor"));
    if (std::string(what) == "read-only") {
      // Ann would win all three titles if this file were scanned, so a surviving "stale" shows
      // that a readable but unwritable file counts as not opening.
      fixture::writeBoard(drive.path(), {.users = {{"R", 1, 1, 1}, {"Ann", 5, 5, 5}}});
      chmod(userFile.c_str(), 0444);
    } else if (std::string(what) == "directory") {
      std::filesystem::create_directories(userFile);
    }
    const BoardStats stats = scanWritten();
    EXPECT_EQ(text(stats.topUploader), "stale") << what;
    EXPECT_EQ(text(stats.topDownloader), "stale") << what;
    EXPECT_EQ(text(stats.topCaller), "stale") << what;
  }
}

}  // namespace
