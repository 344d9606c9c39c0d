// tallyup.exe under wine: started from a drive letter mapped to the test's
// drive folder, with wine's own cmd.exe as the command interpreter and a
// small qzcomp.bat that records how it was called.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "board/board_writer.h"
#include "support/temp_drive.h"
#include "wine/wine_prefix.h"

namespace {

using testing_support::exists;
using testing_support::readFile;
using testing_support::snapshotFiles;
using testing_support::TempDrive;
using testing_support::WinePrefix;

// Records its argument, the current directory and whether the batch file that
// called it was there.
const char kQzcomp[] =
    "@echo off\r\n"
    "echo %1> \\vandor\\qzdraw\\qzcomp.log\r\n"
    "cd>> \\vandor\\qzdraw\\qzcomp.log\r\n"
    "if exist tallyup.bat echo batch present>> \\vandor\\qzdraw\\qzcomp.log\r\n";

board::Board smallBoard() {
  board::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 1000, 3}, {"TWO.ZIP", 2000, 9}}},
             {"\\vandor\\files\\two", {{"THREE.ARJ", 500, 1}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 12, 4, 2}, {"Bob Burns", 30, 1, 7}};
  return b;
}

class WindowsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wine().ready()) << wine().problem();
    wine().mapDrive('t', drive.path());
  }

  static const WinePrefix& wine() { return WinePrefix::shared(); }

  void writeBoard(const board::Board& b) {
    board::writeBoard(drive.path(), b);
    if (b.hasCompilerDirectory) {
      board::writeFile(drive.at("vandor/qzdraw/qzcomp.bat"),
                       board::Bytes(kQzcomp, kQzcomp + sizeof kQzcomp - 1));
    }
  }

  TempDrive drive;
};

TEST_F(WindowsRun, CompilesTheScriptThroughTheInterpreterAndDeletesTheBatchFile) {
  writeBoard(smallBoard());
  auto result = wine().runProgram(drive.path());
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");

  EXPECT_EQ(readFile(drive.at("vandor/qzdraw/qzcomp.log")),
            "\\vandor\\english\\graphics\\tallyup\r\n"
            "T:\\vandor\\qzdraw\r\n"
            "batch present\r\n");
  EXPECT_FALSE(exists(drive.at("vandor/qzdraw/tallyup.bat")));
  for (const auto& [name, bytes] : snapshotFiles(drive.path())) {
    EXPECT_EQ(name.find(".tallyup-tmp"), std::string::npos) << name;
  }
}

// The exit codes and reports of the runs that stop early.
TEST_F(WindowsRun, EndsEarlyWithTheDosExitCodes) {
  struct Case {
    const char* what;
    void (*spoil)(board::Board&, const std::string& drive);
    int exitCode;
    const char* report;
  };
  const Case cases[] = {
      {"missing area list", [](board::Board& b, const std::string&) { b.hasAreaList = false; }, 1,
       ""},
      {"missing graphics directory",
       [](board::Board& b, const std::string&) { b.hasGraphicsDirectory = false; }, 3,
       "Runtime error 003 at 0031:0001.\r\n"},
      {"read-only ANSI bulletin",
       [](board::Board&, const std::string& drive) {
         std::string path = drive + "/vandor/english/graphics/tallyup.ans";
         board::writeFile(path, board::Bytes{'o', 'l', 'd'});
         chmod(path.c_str(), 0444);
       },
       5, "Runtime error 005 at 0031:0001.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive caseDrive;
    wine().mapDrive('t', caseDrive.path());
    board::Board b = smallBoard();
    c.spoil(b, caseDrive.path());
    board::writeBoard(caseDrive.path(), b);
    auto before = snapshotFiles(caseDrive.path());
    auto result = wine().runProgram(caseDrive.path());
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError;
    EXPECT_EQ(result.standardOutput, c.report);
    // Nothing was written: each run stops before its first bulletin is made.
    EXPECT_EQ(snapshotFiles(caseDrive.path()), before);
  }
}

}  // namespace
