// What a scheduler sees (no terminal: standard input /dev/null, standard
// output and error pipes, a session of its own): the exit code and standard
// output as they always were, and on standard error one line for the failure
// that ended the run and one for each record file skipped, nothing on success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

const char kAccess[] = "access denied (read-only, not a regular file, or not permitted)";

const BulletinValues kWhole{"Ann Avery", "Bob Burns", "Bob Burns", "TWO.ZIP", 3, 3, " K", 13, 1};
// Area one left out: its three downloads and two files are not counted.
const BulletinValues kWithoutAreaOne{
    "Ann Avery", "Bob Burns", "Bob Burns", "THREE.ARJ", 1, 500, " bytes", 1, 1};
const BulletinValues kWithoutAreaOneOrUsers{"", "", "", "THREE.ARJ", 1, 500, " bytes", 1, 1};

// The line for a path that meets two names differing only in case.
std::string twinsLine(const std::string& drive, const std::string& first,
                      const std::string& second) {
  return "tallyup: cannot tell which name is meant: " + drive + "/" + first + " and " + drive +
         "/" + second + " differ only in case; DOS would show only one of them (DOS error 80)\n";
}

struct Case {
  const char* what;
  std::function<void(fixture::Board&)> shape;        ///< the board as written
  std::function<void(const TempDrive&)> afterwards;  ///< changes once written
  std::string driveBelow;                            ///< TALLYUP_DRIVE below the folder
  int exitCode;
  std::string standardOutput;
  std::function<std::string(const std::string& drive)> standardError;
  std::optional<BulletinValues> bulletins;  ///< the ASCII bulletin and script written
};

const Case kCases[] = {
    {"a successful run says nothing", [](fixture::Board&) {}, [](const TempDrive&) {}, "", 0, "",
     [](const std::string&) { return std::string(); }, kWhole},
    {"missing area list", [](fixture::Board& b) { b.hasAreaList = false; }, [](const TempDrive&) {},
     "", 1, "",
     [](const std::string& d) {
       return "tallyup: cannot open the area list " + d +
              "/vandor/brixdata/filebase.dat: no such file (DOS error 2)\n";
     },
     std::nullopt},
    {"drive folder missing", [](fixture::Board&) {}, [](const TempDrive&) {}, "/nowhere", 1, "",
     [](const std::string& d) {
       return "tallyup: cannot open the area list " + d +
              "/nowhere/vandor/brixdata/filebase.dat: the drive folder TALLYUP_DRIVE=" + d +
              "/nowhere does not exist (DOS error 3)\n";
     },
     std::nullopt},
    {"drive folder a file", [](fixture::Board&) {},
     [](const TempDrive& d) { fixture::writeFile(d.at("plain"), {'x'}); }, "/plain", 1, "",
     [](const std::string& d) {
       return "tallyup: cannot open the area list " + d +
              "/plain/vandor/brixdata/filebase.dat: the drive folder TALLYUP_DRIVE=" + d +
              "/plain is not a folder (DOS error 3)\n";
     },
     std::nullopt},
    {"graphics folder missing", [](fixture::Board& b) { b.hasGraphicsDirectory = false; },
     [](const TempDrive&) {}, "", 3, "Runtime error 003 at 0031:0001.\r\n",
     [](const std::string& d) {
       return "tallyup: cannot create " + d +
              "/vandor/english/graphics/tallyup.ans: no such folder (DOS error 3)\n";
     },
     std::nullopt},
    {"qzdraw folder missing", [](fixture::Board& b) { b.hasCompilerDirectory = false; },
     [](const TempDrive&) {}, "", 3, "Runtime error 003 at 0031:0001.\r\n",
     [](const std::string& d) {
       return "tallyup: cannot create " + d +
              "/vandor/qzdraw/tallyup.bat: no such folder (DOS error 3)\n";
     },
     kWhole},
    {"an area file and the user file read-only", [](fixture::Board&) {},
     [](const TempDrive& d) {
       chmod(d.at("vandor/files/one.mdb").c_str(), 0444);
       chmod(d.at("vandor/brixdata/brixuser.dat").c_str(), 0444);
     },
     "", 0, "",
     [](const std::string& d) {
       return "tallyup: warning: skipped the file list " + d + "/vandor/files/one.mdb: " + kAccess +
              " (DOS error 5)\ntallyup: warning: skipped the user file " + d +
              "/vandor/brixdata/brixuser.dat: " + kAccess + " (DOS error 5)\n";
     },
     kWithoutAreaOneOrUsers},
    {"an area file missing", [](fixture::Board& b) { b.areas[0].hasFileList = false; },
     [](const TempDrive&) {}, "", 0, "",
     [](const std::string& d) {
       return "tallyup: warning: skipped the file list " + d +
              "/vandor/files/one.mdb: no such file (DOS error 2)\n";
     },
     kWithoutAreaOne},
    // Case twins: DOS would show one of them, the run could use the other.
    {"a bulletin's case twin", [](fixture::Board&) {},
     [](const TempDrive& d) {
       fixture::writeFile(d.at("vandor/english/graphics/tallyup.asc"), {'o', 'l', 'd'});
       fixture::writeFile(d.at("vandor/english/graphics/TALLYUP.ASC"), {'o', 'l', 'd'});
     },
     "", 80, "Runtime error 080 at 0011:0001.\r\n",
     [](const std::string& d) {
       return twinsLine(d, "vandor/english/graphics/TALLYUP.ASC",
                        "vandor/english/graphics/tallyup.asc");
     },
     std::nullopt},
    {"a record file's case twin", [](fixture::Board&) {},
     [](const TempDrive& d) {
       std::filesystem::copy_file(d.at("vandor/brixdata/brixuser.dat"),
                                  d.at("vandor/brixdata/BrixUser.dat"));
     },
     "", 80, "Runtime error 080 at 0011:0001.\r\n",
     [](const std::string& d) {
       return twinsLine(d, "vandor/brixdata/BrixUser.dat", "vandor/brixdata/brixuser.dat");
     },
     std::nullopt},
    {"a folder's case twin on the way to the bulletins", [](fixture::Board&) {},
     [](const TempDrive& d) { std::filesystem::create_directories(d.at("vandor/English")); }, "",
     80, "Runtime error 080 at 0011:0001.\r\n",
     [](const std::string& d) { return twinsLine(d, "vandor/English", "vandor/english"); },
     std::nullopt},
};

TEST(Diagnostics, EachFailureAndSkippedFileIsOneLineOnStandardError) {
  for (const Case& c : kCases) {
    TempDrive drive;
    fixture::Board b = twoAreaBoard();
    c.shape(b);
    fixture::writeBoard(drive.path(), b);
    c.afterwards(drive);
    const auto before = snapshotFiles(drive.path());

    auto run = runTallyup({.drive = drive.path() + c.driveBelow});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(run.standardOutput, c.standardOutput) << c.what;
    EXPECT_EQ(run.standardError, c.standardError(drive.path())) << c.what;
    const std::string graphics = drive.at("vandor/english/graphics/");
    if (c.bulletins) {
      EXPECT_EQ(readFile(graphics + "tallyup.asc"), expectedAsciiBulletin(*c.bulletins)) << c.what;
      EXPECT_EQ(readFile(graphics + "tallyup.tqz"), expectedScreenScript(*c.bulletins)) << c.what;
    } else {
      EXPECT_EQ(snapshotFiles(drive.path()), before) << c.what << ": nothing written";
    }
  }
}

// A path's control bytes reach the line escaped; valid UTF-8 stays as it is.
TEST(Diagnostics, ControlBytesInAPathAreShownEscaped) {
  TempDrive drive;
  const std::string below = "/bo\x1b[2Jard\tgr\xc3\xbcn\xff";
  fixture::Board b = twoAreaBoard();
  fixture::writeBoard(drive.path(), b);
  auto run = runTallyup({.drive = drive.path() + below});
  EXPECT_EQ(run.exitCode, 1);
  const std::string shown = drive.path() + "/bo\\x1b[2Jard\\x09gr\xc3\xbcn\\xff";
  EXPECT_EQ(run.standardError, "tallyup: cannot open the area list " + shown +
                                   "/vandor/brixdata/filebase.dat: the drive folder "
                                   "TALLYUP_DRIVE=" +
                                   shown + " does not exist (DOS error 3)\n");
}

// Characters that steer the terminal or the line's direction in a record
// file's data path (a right-to-left override, a line separator, the CSI as
// a character) reach the line escaped byte by byte, the text around them as
// it is.
TEST(Diagnostics, SteeringCharactersInADataPathAreShownEscaped) {
  TempDrive drive;
  fixture::Board b = twoAreaBoard();
  b.areas[0].dataPath =
      "\\vandor\\files\\evil\xe2\x80\xae"
      "txt\xe2\x80\xa8"
      "two\xc2\x9b"
      "2J";
  b.areas[0].hasFileList = false;
  fixture::writeBoard(drive.path(), b);
  auto run = runTallyup({.drive = drive.path()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "tallyup: warning: skipped the file list " + drive.path() +
                                   "/vandor/files/evil\\xe2\\x80\\xaetxt\\xe2\\x80\\xa8two"
                                   "\\xc2\\x9b2J.mdb: no such file (DOS error 2)\n");
}

}  // namespace
