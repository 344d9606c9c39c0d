// Record files past the sizes 32-bit file offsets can reach: read to their
// last record on every host, and never taken for missing where a host cannot
// open them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "board/board_writer.h"
#include "board/record_layouts.h"
#include "support/expected_bulletins.h"
#include "support/run_tallyup.h"
#include "support/staged_folder.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

/// Records enough that the last one starts past 4 GiB: an offset cut to 32
/// bits lands near the file's start, on a record of zeros.
std::int64_t recordsPast4GiB(std::int64_t recordSize) {
  return (std::int64_t{1} << 32) / recordSize + 2;
}

// The holes read as records of zeros: files with no name, no size and no
// downloads, users with no calls. Only the last record of each big file can
// take a title or add to a sum, so the bulletins show whether it was reached.
TEST(LargeFiles, AFileListAndAUserFilePast4GiBAreReadToTheirLastRecord) {
  // In memory where the host has a memory file system: its holes read as
  // zeros without filling the page cache, several times faster.
  TempDrive drive(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "");
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\big", {}, false},
             {"\\vandor\\files\\small", {{"SMALL.ZIP", 5000, 3}}}};
  b.hasUserFile = false;
  fixture::writeBoard(drive.path(), b);
  const std::int64_t files = recordsPast4GiB(board::layout::file::kSize);
  fixture::writeSparseFile(drive.at("vandor/files/big.mdb"), files * board::layout::file::kSize,
                           fixture::fileRecord("LAST.ZIP", 2000000000, 77));
  const std::int64_t users = recordsPast4GiB(board::layout::user::kSize);
  fixture::writeSparseFile(drive.at("vandor/brixdata/brixuser.dat"),
                           users * board::layout::user::kSize,
                           fixture::userRecord("Last User", 5, 6, 7));

  auto run = runTallyup({.drive = drive.path(), .environment = {"COMSPEC=/bin/true"}});
  ASSERT_EQ(run.exitCode, 0) << run.standardOutput;
  EXPECT_EQ(run.standardOutput, "");

  // 2,000,005,000 bytes: 1953129 K, 1907 Megs, then 1 Gigs.
  const BulletinValues values{"Last User", "Last User", "Last User", "LAST.ZIP", files + 1,
                              1,           " Gigs",     80,          1};
  const std::string graphics = drive.at("vandor/english/graphics/");
  EXPECT_EQ(readFile(graphics + "tallyup.asc"), expectedAsciiBulletin(values));
  EXPECT_EQ(readFile(graphics + "tallyup.tqz"), expectedScreenScript(values));
  const std::string ansi = readFile(graphics + "tallyup.ans");
  const std::string tail = expectedAnsiFromNotice(values);
  ASSERT_GE(ansi.size(), tail.size());
  EXPECT_EQ(ansi.substr(ansi.size() - tail.size()), tail);
}

// A host that cannot open a file for its size would otherwise skip an area or
// the users as if their file were missing, and write bulletins that count
// none of their records. The run ends instead, before the first bulletin,
// with 100: the records are there but cannot be read.
TEST(LargeFiles, AFileTheHostCannotOpenForItsSizeEndsTheRunWith100) {
  for (const char* file : {"filebase.dat", "one.mdb", "brixuser.dat"}) {
    TempDrive drive;
    fixture::Board b;
    b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}}}};
    b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}};
    fixture::writeBoard(drive.path(), b);
    fixture::writeFile(drive.at("vandor/english/graphics/tallyup.asc"),
                       fixture::Bytes{'o', 'l', 'd'});
    const auto before = snapshotFiles(drive.path());

    auto run =
        runTallyup({.drive = drive.path(),
                    .environment = {"LD_PRELOAD=" + preloadable(TALLYUP_TOO_LARGE_OPEN),
                                    std::string("TOO_LARGE_SUFFIX=/") + file,
                                    "ASAN_OPTIONS=verify_asan_link_order=0", "COMSPEC=/bin/true"},
                    .timeoutSeconds = 30});
    EXPECT_EQ(run.exitCode, 100) << file;
    EXPECT_EQ(run.standardOutput, "Runtime error 100 at 0021:0005.\r\n") << file;
    EXPECT_EQ(snapshotFiles(drive.path()), before) << file;
  }
}

}  // namespace
