/*
 * Checks the translation of DOS paths to host paths against real files in a temporary drive
 * folder. The fixture builds a small tree, and its translate method folds the two outcomes, a host
 * path or a DOS error number, into one string that a test can compare. Components are matched
 * without regard to case, and names that differ in case alone are an error instead of a choice.
 * Directory listings are kept between calls, so the last tests check that answers from a kept
 * listing stay right and that a changed directory is read again.
 */
#include "platform/posix/dos_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "board/board_writer.h"
#include "platform/platform.h"
#include "support/temp_drive.h"

namespace {

using platform::PathUse;
using platform::translateDosPath;
using testing_support::TempDrive;

class DosPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests change the current directory, which belongs to the whole process. It is saved
    // here so that TearDown can put it back for the tests that follow.
    getcwd(startDirectory, sizeof startDirectory);
    std::filesystem::create_directories(drive.at("VANDOR/BRIXDATA"));
    std::filesystem::create_directories(drive.at("VANDOR/Files/Up"));
    fixture::writeFile(drive.at("VANDOR/BRIXDATA/FILEBASE.DAT"), {1});
  }
  void TearDown() override { chdir(startDirectory); }

  // The translation, relative to the drive folder, or "error N".
  std::string translate(const char* dosPath, PathUse use = PathUse::kExistingFile) {
    static char host[platform::kHostPathRoom];
    // Zero means success, and host is read in that case alone.
    if (std::uint16_t error = translateDosPath(dosPath, use, host)) {
      return "error " + std::to_string(error);
    }
    // Paths from the drive folder the run holds: "." for the folder itself.
    std::string text = host;
    if (text == ".") return "";
    // A host path relative to the drive folder gets a leading slash, so VANDOR/Files reads as
    // "/VANDOR/Files". An absolute one is marked, so it cannot pass for a path inside the drive.
    return text[0] == '/' ? "outside:" + text : "/" + text;
  }

  // Members are built in the order they are declared, and driveVariable takes drive.path(), so
  // drive has to stay first.
  TempDrive drive;
  testing_support::DriveVariable driveVariable{drive.path(), platform::openDrive};
  char startDirectory[4096];
};

TEST_F(DosPath, FindsComponentsIgnoringCaseWithEitherSeparatorAndAnyDriveLetter) {
  EXPECT_EQ(translate("\\vandor\\brixdata\\filebase.dat"), "/VANDOR/BRIXDATA/FILEBASE.DAT");
  EXPECT_EQ(translate("C:/Vandor/BrixData/FileBase.Dat"), "/VANDOR/BRIXDATA/FILEBASE.DAT");
  // The doubled slash counts as a single separator.
  EXPECT_EQ(translate("z:\\VANDOR\\brixdata//filebase.dat"), "/VANDOR/BRIXDATA/FILEBASE.DAT");
}

TEST_F(DosPath, CaseTwinsAreAFailureNamingTheFirstTwoInByteOrder) {
  // Capitals come before small letters in byte order, so of these three BETA and Beta are the
  // first two, and beta is not named.
  std::filesystem::create_directories(drive.at("twin/Beta"));
  std::filesystem::create_directories(drive.at("twin/BETA"));
  std::filesystem::create_directories(drive.at("twin/beta"));
  fixture::writeFile(drive.at("twin/one/Data.txt"), {1});
  fixture::writeFile(drive.at("twin/one/data.TXT"), {1});
  const struct {
    const char* dosPath;
    PathUse use;
    const char* first;
    const char* second;
  } cases[] = {
      {"\\twin\\beta", PathUse::kDirectory, "twin/BETA", "twin/Beta"},         // even as written
      {"\\twin\\bEtA\\new.txt", PathUse::kNewFile, "twin/BETA", "twin/Beta"},  // on the way
      {"\\twin\\one\\data.txt", PathUse::kExistingFile, "twin/one/Data.txt", "twin/one/data.TXT"},
      {"\\twin\\one\\DATA.TXT", PathUse::kNewFile, "twin/one/Data.txt", "twin/one/data.TXT"},
  };
  for (const auto& c : cases) {
    // Error 80 comes back whatever the use, and also when the path spells one of the twins
    // exactly.
    EXPECT_EQ(translate(c.dosPath, c.use), "error 80") << c.dosPath;
    char first[platform::kHostPathRoom];
    char second[platform::kHostPathRoom];
    // The twins are asked for separately, with the same DOS path, and come back as full host
    // paths.
    platform::describeCaseTwins(c.dosPath, first, second);
    EXPECT_EQ(first, drive.at(c.first)) << c.dosPath;
    EXPECT_EQ(second, drive.at(c.second)) << c.dosPath;
  }
  // A name with no twin beside it is found as before.
  EXPECT_EQ(translate("\\TWIN\\ONE", PathUse::kDirectory), "/twin/one");
}

TEST_F(DosPath, DotsApplyAndNeverClimbAboveTheDrive) {
  EXPECT_EQ(translate("\\vandor\\files\\..\\brixdata\\.\\filebase.dat"),
            "/VANDOR/BRIXDATA/FILEBASE.DAT");
  EXPECT_EQ(translate("\\..\\..\\..\\vandor\\brixdata\\filebase.dat"),
            "/VANDOR/BRIXDATA/FILEBASE.DAT");
  // The empty text stands for the drive folder itself, where surplus ".." parts end up.
  EXPECT_EQ(translate("..\\..\\..\\..", PathUse::kDirectory), "");
}

TEST_F(DosPath, RelativePathsStartFromTheCurrentDirectoryInsideTheDrive) {
  ASSERT_EQ(chdir(drive.at("VANDOR").c_str()), 0);
  EXPECT_EQ(translate("brixdata\\filebase.dat"), "/VANDOR/BRIXDATA/FILEBASE.DAT");
  // From VANDOR this climbs to the drive's root and comes down again, taking the spelling on the
  // disk.
  EXPECT_EQ(translate("..\\vandor\\files", PathUse::kDirectory), "/VANDOR/Files");
  // Outside the drive folder a relative path starts from the drive's root.
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(translate("vandor\\brixdata\\filebase.dat"), "/VANDOR/BRIXDATA/FILEBASE.DAT");
}

TEST_F(DosPath, MissingPartsGiveTheirDosNumbers) {
  // A missing last part gives 2 when a file is wanted. A missing directory gives 3, and so does a
  // file used as a directory on the way.
  EXPECT_EQ(translate("\\vandor\\brixdata\\nothere.dat"), "error 2");
  EXPECT_EQ(translate("\\vandor\\nodir\\filebase.dat"), "error 3");
  EXPECT_EQ(translate("\\vandor\\brixdata\\filebase.dat\\x"), "error 3");
  EXPECT_EQ(translate("\\vandor\\brixdata\\nothere", PathUse::kDirectory), "error 3");
  // A new file needs its directory to exist already; only the last part may be missing.
  EXPECT_EQ(translate("\\vandor\\nodir\\new.txt", PathUse::kNewFile), "error 3");
}

TEST_F(DosPath, NewFileKeepsAnExistingNameOrTheNameAsWritten) {
  EXPECT_EQ(translate("\\vandor\\brixdata\\filebase.dat", PathUse::kNewFile),
            "/VANDOR/BRIXDATA/FILEBASE.DAT");
  // The directories take their spelling from the disk, while the new name keeps the capitals it
  // was written with.
  EXPECT_EQ(translate("\\vandor\\brixdata\\New.Txt", PathUse::kNewFile),
            "/VANDOR/BRIXDATA/New.Txt");
}

TEST_F(DosPath, MissesAnsweredFromOneListingMatchTheDirectory) {
  for (const char* name : {"Area1.mdb", "aRea1.mdb", "AREA2.MDB", "area3.MDB", "Other.Dat"}) {
    fixture::writeFile(drive.at(std::string("mixed/") + name), {1});
  }
  // The names area1.md and area1.mdbx are one character shorter and longer than a name in the
  // folder, so a comparison that stops early would find them by mistake.
  const struct {
    const char* dosPath;
    const char* expected;
  } cases[] = {
      {"\\mixed\\area1.mdb", "error 80"},  // twins
      {"\\mixed\\AREA1.MDB", "error 80"},
      {"\\mixed\\aRea1.mdb", "error 80"},          // even as written
      {"\\mixed\\area2.mdb", "/mixed/AREA2.MDB"},  // in capitals on the disk
      {"\\mixed\\Area3.mdb", "/mixed/area3.MDB"},
      {"\\MIXED\\other.dat", "/mixed/Other.Dat"},
      {"\\mixed\\area4.mdb", "error 2"},
      {"\\mixed\\area1.md", "error 2"},
      {"\\mixed\\area1.mdbx", "error 2"},
      {"\\mixed\\other.dat\\x", "error 3"},
  };
  // The second round is answered from the listing the first one kept.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) EXPECT_EQ(translate(c.dosPath), c.expected) << c.dosPath;
  }
}

TEST_F(DosPath, ADirectoryChangedSinceItsListingIsReadAgain) {
  fixture::writeFile(drive.at("moved/Data.Dat"), {1});
  EXPECT_EQ(translate("\\moved\\data.dat"), "/moved/Data.Dat");
  // Renamed, and the folder's times set apart from those the listing was
  // read with, however fine the clock of the file system.
  const auto touchFolder = [&](long second) {
    // The first entry is the access time and the second the modification time. The folder is
    // touched after each change, because the change itself sets the modification time anew.
    const timespec times[2] = {{second, 0}, {second, 0}};
    utimensat(AT_FDCWD, drive.at("moved").c_str(), times, 0);
  };
  std::filesystem::rename(drive.at("moved/Data.Dat"), drive.at("moved/dATA.dat"));
  touchFolder(1000);
  // The two names differ in case alone, so an old listing would show itself by answering Data.Dat.
  EXPECT_EQ(translate("\\moved\\data.dat"), "/moved/dATA.dat");
  std::filesystem::remove(drive.at("moved/dATA.dat"));
  touchFolder(2000);
  EXPECT_EQ(translate("\\moved\\data.dat"), "error 2");
  fixture::writeFile(drive.at("moved/daTa.dat"), {1});
  touchFolder(3000);
  EXPECT_EQ(translate("\\moved\\data.dat"), "/moved/daTa.dat");
}

}  // namespace
