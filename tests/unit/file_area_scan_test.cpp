/*
 * Checks the scan that gathers file statistics over a board's areas. Each test writes an area list
 * and file lists as raw records into a temporary drive, scans them from reset statistics, and
 * compares totals and the most popular file. The area list leads to the file lists: an area's data
 * path with ".mdb" added names its list. A file list that cannot be opened is passed over, whereas
 * an area list that cannot be opened ends the process, so that case runs in a child.
 */
#include "board/file_area_scan.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "board/board_writer.h"
#include "platform/platform.h"
#include "support/child_process.h"
#include "support/temp_drive.h"

using namespace core;
using namespace text;
using namespace board;

namespace {

using testing_support::runInChild;
using testing_support::TempDrive;

// The text is taken by its size, so no terminating zero is needed.
std::string text(const ShortString<12>& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

class FileAreaScan : public ::testing::Test {
 protected:
  /// Writes the board and scans it from reset statistics.
  BoardStats scan(const fixture::Board& b) {
    fixture::writeBoard(drive.path(), b);
    return scanWritten();
  }

  BoardStats scanWritten() {
    BoardStats stats{};
    // The reset comes first because it supplies the "N/A" and the zeros that remain when the scan
    // finds nothing.
    resetStats(stats);
    scanFileAreas(stats);
    return stats;
  }

  // areaCount is left out, because it depends on the number of areas even when no file is found.
  void expectResetValues(const BoardStats& stats) {
    EXPECT_EQ(stats.totalFiles, 0);
    EXPECT_EQ(stats.totalSize, 0);
    EXPECT_EQ(stats.totalDownloads, 0);
    EXPECT_EQ(text(stats.mostPopularFile), "N/A");
    EXPECT_EQ(stats.mostPopularDownloads, 0);
  }

  // The drive has to be declared before driveVariable, which is built from its path.
  TempDrive drive;
  testing_support::DriveVariable driveVariable{drive.path(), platform::openDrive};
};

TEST_F(FileAreaScan, EmptyAreaListGivesMinusOneAndTheResetValues) {
  const BoardStats stats = scan({});
  // areaCount is the index of the last area and not a count: no area gives -1, one area gives 0.
  EXPECT_EQ(stats.areaCount, -1);
  expectResetValues(stats);
}

TEST_F(FileAreaScan, OneAreaIsScannedInFull) {
  const BoardStats stats = scan(
      {.areas = {{"\\vandor\\files\\one",
                  {{"A.ZIP", 1000, 3}, {"B.ZIP", 20000, 9}, {"C.ZIP", -50, 9}, {"D.ZIP", 7, 4}}}}});
  EXPECT_EQ(stats.areaCount, 0);
  EXPECT_EQ(stats.totalFiles, 4);
  EXPECT_EQ(stats.totalSize, 1000 + 20000 - 50 + 7);  // a negative size is what the bytes say
  EXPECT_EQ(stats.totalDownloads, 3 + 9 + 9 + 4);
  EXPECT_EQ(text(stats.mostPopularFile), "B.ZIP");  // C.ZIP ties and comes later
  EXPECT_EQ(stats.mostPopularDownloads, 9);
}

TEST_F(FileAreaScan, UnopenableAndEmptyListsCountAsAreasOnly) {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\missing", {}, false},
             {"\\vandor\\files\\empty", {}},
             {"\\vandor\\files\\readonly", {{"RO.ZIP", 5, 500}}},
             {"\\vandor\\files\\isdir", {}, false},
             {"\\vandor\\files\\full", {{"F.ZIP", 10, 2}}}};
  fixture::writeBoard(drive.path(), b);
  // RO.ZIP has 500 downloads, far more than F.ZIP, so reading this list after all would change the
  // totals and the most popular file.
  chmod(drive.at("vandor/files/readonly.mdb").c_str(), 0444);
  // A directory stands where the file list should be, a different way for the opening to fail.
  std::filesystem::create_directories(drive.at("vandor/files/isdir.mdb"));

  const BoardStats stats = scanWritten();
  // All five areas count, whether or not their lists could be read, so the last index is 4.
  EXPECT_EQ(stats.areaCount, 4);
  EXPECT_EQ(stats.totalFiles, 1);
  EXPECT_EQ(stats.totalSize, 10);
  EXPECT_EQ(stats.totalDownloads, 2);
  EXPECT_EQ(text(stats.mostPopularFile), "F.ZIP");
}

TEST_F(FileAreaScan, PartRecordsAtTheEndAreNeitherCountedNorRead) {
  fixture::Bytes areas = fixture::areaRecord("\\a\\list");
  // An area record is 304 bytes long, so the list holds one whole record and 200 bytes of another.
  areas.resize(304 + 200, 'x');  // a part of a second area record
  fixture::writeFile(drive.at("vandor/brixdata/filebase.dat"), areas);
  fixture::Bytes files = fixture::fileRecord("ONE.ZIP", 100, 1);
  fixture::Bytes second = fixture::fileRecord("TWO.ZIP", 200, 2);
  // A file record is 85 bytes long. With 84 of them TWO.ZIP must stay out of the totals, though
  // its downloads are higher than those of ONE.ZIP.
  files.insert(files.end(), second.begin(), second.begin() + 84);  // one byte short
  fixture::writeFile(drive.at("a/list.mdb"), files);

  const BoardStats stats = scanWritten();
  EXPECT_EQ(stats.areaCount, 0);
  EXPECT_EQ(stats.totalFiles, 1);
  EXPECT_EQ(stats.totalSize, 100);
  EXPECT_EQ(text(stats.mostPopularFile), "ONE.ZIP");
}

TEST_F(FileAreaScan, MostPopularIsTheFirstStrictlyHighestAndNeverANonDownload) {
  // The highest count starts at 0 and must be exceeded, so files without downloads leave "N/A" in
  // place. 65535 is the largest count that 16 bits hold.
  const struct {
    const char* what;
    std::vector<fixture::Area> areas;
    const char* popular;
    std::uint16_t downloads;
  } cases[] = {
      {"no downloads at all",
       {{"\\x\\a", {{"A.ZIP", 1, 0}, {"B.ZIP", 1, 0}}}, {"\\x\\b", {{"C.ZIP", 1, 0}}}},
       "N/A",
       0},
      {"a tie across areas keeps the first",
       {{"\\x\\a", {{"A.ZIP", 1, 5}, {"B.ZIP", 1, 7}}}, {"\\x\\b", {{"C.ZIP", 1, 7}}}},
       "B.ZIP",
       7},
      {"a later higher count wins",
       {{"\\x\\a", {{"A.ZIP", 1, 7}}}, {"\\x\\b", {{"C.ZIP", 1, 3}, {"D.ZIP", 1, 65535}}}},
       "D.ZIP",
       65535},
      {"a long name is cut to 12", {{"\\x\\a", {{"LONGFILENAME.ZIP", 1, 1}}}}, "LONGFILENAME", 1},
  };
  for (const auto& c : cases) {
    // The cases share the folder x, so the file lists of the case before are removed first.
    std::filesystem::remove_all(drive.at("x"));
    const BoardStats stats = scan({.areas = c.areas});
    EXPECT_EQ(text(stats.mostPopularFile), c.popular) << c.what;
    EXPECT_EQ(stats.mostPopularDownloads, c.downloads) << c.what;
  }
}

TEST_F(FileAreaScan, AnEmptyDataPathLooksForDotMdbInTheCurrentDirectory) {
  // With an empty data path the file's name is just ".mdb", a relative path that starts from the
  // current directory.
  fixture::writeFile(drive.at("vandor/brixdata/filebase.dat"), fixture::areaRecord(""));
  fixture::writeFile(drive.at("work/.mdb"), fixture::fileRecord("HERE.ZIP", 42, 4));
  const auto previous = std::filesystem::current_path();

  std::filesystem::current_path(drive.at("vandor"));  // no ".mdb" here: skipped
  const BoardStats skipped = scanWritten();
  std::filesystem::current_path(drive.at("work"));
  const BoardStats found = scanWritten();
  // The current directory is shared by the whole process, so it is put back for the tests that
  // follow.
  std::filesystem::current_path(previous);

  EXPECT_EQ(skipped.areaCount, 0);
  EXPECT_EQ(skipped.totalFiles, 0);
  EXPECT_EQ(found.totalFiles, 1);
  EXPECT_EQ(found.totalSize, 42);
  EXPECT_EQ(text(found.mostPopularFile), "HERE.ZIP");
}

TEST_F(FileAreaScan, AZeroByteInTheDataPathEndsTheFileListsName) {
  // The path that reaches the host stops at the zero byte, ".mdb" and all.
  fixture::writeFile(drive.at("vandor/brixdata/filebase.dat"),
                     fixture::areaRecord(std::string("\\x\\list\0junk", 12)));
  fixture::writeFile(drive.at("x/list"), fixture::fileRecord("Z.ZIP", 1, 1));
  EXPECT_EQ(scanWritten().totalFiles, 1);
}

TEST_F(FileAreaScan, AFileListPathIsCutTo79Characters) {
  // 79 characters of dataPath leave no room for ".mdb": the list is found
  // under the bare 79 characters.
  const std::string dataPath = "\\x\\" + std::string(76, 'n');
  fixture::writeFile(drive.at("vandor/brixdata/filebase.dat"), fixture::areaRecord(dataPath));
  fixture::writeFile(drive.at("x/" + std::string(76, 'n')), fixture::fileRecord("CUT.ZIP", 1, 1));
  EXPECT_EQ(text(scanWritten().mostPopularFile), "CUT.ZIP");
}

TEST_F(FileAreaScan, MissingOrUnopenableAreaListEndsTheRunWithOne) {
  for (const char* what : {"missing", "read-only", "directory"}) {
    // Nothing is carried over from the round before, and for "missing" this removal is the whole
    // setup.
    std::filesystem::remove_all(drive.at("vandor"));
    const std::string list = drive.at("vandor/brixdata/filebase.dat");
    if (std::string(what) == "read-only") {
      fixture::writeFile(list, fixture::areaRecord("\\x\\a"));
      chmod(list.c_str(), 0444);
    } else if (std::string(what) == "directory") {
      std::filesystem::create_directories(list);
    }
    // The scan ends its process here, which would take the test program with it, so it runs in a
    // child whose exit code can be read.
    auto outcome = runInChild([&] { scanWritten(); });
    EXPECT_EQ(outcome.exitCode, 1) << what;
    EXPECT_EQ(outcome.standardOutput, "") << what;
  }
}

TEST_F(FileAreaScan, RandomBytesAreTakenForWhatTheySay) {
  unsigned seed = 7;
  // The seed is fixed, so each run gets the same bytes. The unsigned arithmetic wraps by
  // definition, and the shift takes higher bits, as the low bits of such a generator repeat
  // quickly.
  auto noise = [&seed](std::size_t size) {
    fixture::Bytes bytes(size);
    for (auto& byte : bytes) {
      byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    }
    return bytes;
  };
  // One sound area whose file list is noise, then 39 area records of noise.
  fixture::Bytes areas = fixture::areaRecord("\\x\\noise");
  const fixture::Bytes rest = noise(304 * 39);
  areas.insert(areas.end(), rest.begin(), rest.end());
  fixture::writeFile(drive.at("vandor/brixdata/filebase.dat"), areas);
  // The size is a whole number of records, 50 of 85 bytes, so no part record is left at the end.
  fixture::writeFile(drive.at("x/noise.mdb"), noise(85 * 50));

  const BoardStats stats = scanWritten();
  // One sound record and 39 of noise make 40 areas, and the last index is 39.
  EXPECT_EQ(stats.areaCount, 39);
  EXPECT_EQ(stats.totalFiles, 50);  // no record is passed over for its content
}

}  // namespace
