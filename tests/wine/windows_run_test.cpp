// tallyup.exe under wine, with wine's own cmd.exe as the command interpreter
// and a small qzcomp.bat that records how it was called. Each case runs twice:
// started from a drive letter mapped to the test's drive folder, TALLYUP_DRIVE
// unset; and with TALLYUP_DRIVE naming a folder on that drive while another
// drive is current.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"
#include "wine/wine_prefix.h"

namespace {

using testing_support::BulletinValues;
using testing_support::exists;
using testing_support::readFile;
using testing_support::snapshotFiles;
using testing_support::TempDrive;
using testing_support::WinePrefix;

// Records its argument, the current directory and whether the batch file that
// called it was there. cmd.exe takes a rooted path from the root of the host's
// drive, so the log's path starts with the board's folder on that drive.
std::string qzcompBatch(const std::string& boardFolder) {
  const std::string log = boardFolder + "\\vandor\\qzdraw\\qzcomp.log";
  return "@echo off\r\n"
         "echo %1> " +
         log +
         "\r\n"
         "cd>> " +
         log +
         "\r\n"
         "if exist tallyup.bat echo batch present>> " +
         log + "\r\n";
}

// Two areas (areaCount 1) of three files, 3,500 bytes (3 K) and 13 downloads
// in all; the top uploader's name holds a code page 437 letter.
fixture::Board smallBoard() {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 1000, 3}, {"TWO.ZIP", 2000, 9}}},
             {"\\vandor\\files\\two", {{"THREE.ARJ", 500, 1}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Jos\x82 Ruiz", 12, 4, 2}, {"Bob Burns", 30, 1, 7}};
  return b;
}

const BulletinValues kSmallBoardValues{
    "Jos\x82 Ruiz", "Bob Burns", "Bob Burns", "TWO.ZIP", 3, 3, " K", 13, 1};

// A line without its colour sequences (ESC [ ... m).
std::string withoutColours(const std::string& line) {
  std::string text;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '\x1b' && at + 1 < line.size() && line[at + 1] == '[') {
      std::size_t end = line.find_first_not_of("0123456789;", at + 2);
      if (end != std::string::npos && line[end] == 'm') {
        at = end;
        continue;
      }
    }
    text += line[at];
  }
  return text;
}

// How tallyup.exe reaches the board.
enum class Placement {
  kCurrentDrive,  ///< TALLYUP_DRIVE unset: the board is drive T:, and T: is current
  kDriveSetting,  ///< TALLYUP_DRIVE=T:\BBS\DRIVE_C, and C: is current
};

// A board placed one way, drive T: mapped to the folder that holds it.
class PlacedBoard {
 public:
  explicit PlacedBoard(Placement placement)
      : placement_(placement),
        folder_(placement == Placement::kCurrentDrive ? outer_.path() : outer_.at("BBS/DRIVE_C")) {
    std::filesystem::create_directories(folder_);
    WinePrefix::shared().mapDrive('t', outer_.path());
  }
  const std::string& path() const { return folder_; }
  std::string at(const std::string& relative) const { return folder_ + "/" + relative; }
  /// The board's folder as a path rooted on drive T: ("" for T:'s root).
  std::string rootedFolder() const {
    return placement_ == Placement::kCurrentDrive ? "" : "\\BBS\\DRIVE_C";
  }
  testing_support::RunResult run() const {
    const WinePrefix& wine = WinePrefix::shared();
    if (placement_ == Placement::kCurrentDrive) return wine.runProgram(folder_);
    return wine.runProgram(wine.path() + "/drive_c", 60, {"TALLYUP_DRIVE=T:" + rootedFolder()});
  }

 private:
  Placement placement_;
  TempDrive outer_;
  std::string folder_;
};

class WindowsRun : public ::testing::TestWithParam<Placement> {
 protected:
  void SetUp() override { ASSERT_TRUE(wine().ready()) << wine().problem(); }

  static const WinePrefix& wine() { return WinePrefix::shared(); }

  void writeBoard(const fixture::Board& b) {
    fixture::writeBoard(drive.path(), b);
    if (b.hasCompilerDirectory) {
      const std::string batch = qzcompBatch(drive.rootedFolder());
      fixture::writeFile(drive.at("vandor/qzdraw/qzcomp.bat"),
                         fixture::Bytes(batch.begin(), batch.end()));
    }
  }

  /// What qzcomp.bat logs when tallyup's batch file calls it.
  std::string expectedCompilerLog() const {
    return "\\vandor\\english\\graphics\\tallyup\r\n"
           "T:" +
           drive.rootedFolder() +
           "\\vandor\\qzdraw\r\n"
           "batch present\r\n";
  }

  PlacedBoard drive{GetParam()};
};

TEST_P(WindowsRun, CompilesTheScriptThroughTheInterpreterAndDeletesTheBatchFile) {
  writeBoard(smallBoard());
  // A longer script of an earlier run is replaced whole.
  fixture::writeFile(drive.at("vandor/english/graphics/tallyup.tqz"), fixture::Bytes(5000, 'x'));
  auto result = drive.run();
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");

  const std::string graphics = drive.at("vandor/english/graphics/");
  EXPECT_EQ(readFile(graphics + "tallyup.asc"),
            testing_support::expectedAsciiBulletin(kSmallBoardValues));
  EXPECT_EQ(readFile(graphics + "tallyup.tqz"),
            testing_support::expectedScreenScript(kSmallBoardValues));
  // The ANSI bulletin: its logo lines show the plain logo once their colours
  // are taken out, and from the notice on every byte is known.
  std::string ansi = readFile(graphics + "tallyup.ans");
  auto lines = testing_support::splitLines(ansi);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(withoutColours(lines[0]), testing_support::logoRow(0));
  EXPECT_EQ(lines[1], "\x1b[1A\x1b[79C\x1b[K");
  for (std::size_t row = 1; row <= 4; ++row) {
    EXPECT_EQ(withoutColours(lines[row + 1]), testing_support::logoRow(row) + "\x1b[K") << row;
  }
  EXPECT_EQ(withoutColours(lines[6]), testing_support::logoRow(5).substr(0, 69));
  EXPECT_EQ(withoutColours(lines[7]), "\x1b[1A\x1b[69C" + testing_support::logoRow(5).substr(69) +
                                          bulletin::kLogoVersion + "\x1b[K");
  std::string fromNotice;
  for (std::size_t i = 8; i < lines.size(); ++i) fromNotice += lines[i] + "\r\n";
  EXPECT_EQ(fromNotice, testing_support::expectedAnsiFromNotice(kSmallBoardValues));
  EXPECT_EQ(ansi.substr(ansi.size() - 6), "\x1b[0m\r\n");

  EXPECT_EQ(readFile(drive.at("vandor/qzdraw/qzcomp.log")), expectedCompilerLog());
  EXPECT_FALSE(exists(drive.at("vandor/qzdraw/tallyup.bat")));
  for (const auto& [name, bytes] : snapshotFiles(drive.path())) {
    EXPECT_EQ(name.find(".tallyup-tmp"), std::string::npos) << name;
  }
}

// Two runs at once on one board take turns: both end well, and what they
// leave is whole, with no temporary and no batch file left over.
TEST_P(WindowsRun, TwoRunsAtOnceEndWellAndLeaveWholeBulletins) {
  writeBoard(smallBoard());
  const std::string graphics = drive.at("vandor/english/graphics/");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    testing_support::RunResult results[2];
    std::thread other([&] { results[1] = drive.run(); });
    results[0] = drive.run();
    other.join();
    for (const auto& result : results) {
      ASSERT_FALSE(result.timedOut);
      EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
      EXPECT_EQ(result.standardOutput, "");
    }
    EXPECT_EQ(readFile(graphics + "tallyup.asc"),
              testing_support::expectedAsciiBulletin(kSmallBoardValues));
    EXPECT_EQ(readFile(graphics + "tallyup.tqz"),
              testing_support::expectedScreenScript(kSmallBoardValues));
    const std::string ansi = readFile(graphics + "tallyup.ans");
    const std::string tail = testing_support::expectedAnsiFromNotice(kSmallBoardValues);
    ASSERT_GE(ansi.size(), tail.size());
    EXPECT_EQ(ansi.substr(ansi.size() - tail.size()), tail);
    // The second compile ran after the first had finished, its batch file there.
    EXPECT_EQ(readFile(drive.at("vandor/qzdraw/qzcomp.log")), expectedCompilerLog());
    auto files = snapshotFiles(drive.path());
    EXPECT_EQ(files.count("vandor/qzdraw/tallyup.bat"), 0u);
    for (const auto& [name, bytes] : files) {
      EXPECT_EQ(name.find(".tallyup-tmp"), std::string::npos) << name;
    }
  }
}

// A bulletin with a second name (a hard link) cannot be replaced without
// losing that name, so it is written in place and both names show it.
TEST_P(WindowsRun, ABulletinWithAnotherNameIsWrittenInPlace) {
  writeBoard(smallBoard());
  const std::string bulletin = drive.at("vandor/english/graphics/tallyup.asc");
  fixture::writeFile(bulletin, fixture::Bytes(3000, 'x'));
  ASSERT_EQ(link(bulletin.c_str(), drive.at("vandor/bulletin-copy.asc").c_str()), 0);

  auto result = drive.run();
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  const std::string expected = testing_support::expectedAsciiBulletin(kSmallBoardValues);
  EXPECT_EQ(readFile(bulletin), expected);
  EXPECT_EQ(readFile(drive.at("vandor/bulletin-copy.asc")), expected);
}

// The exit codes and reports of the runs that stop early.
TEST_P(WindowsRun, EndsEarlyWithTheDosExitCodes) {
  auto without = [](bool fixture::Board::*part) {
    fixture::Board b = smallBoard();
    b.*part = false;
    return b;
  };
  auto makeReadOnly = [](const std::string& path) { chmod(path.c_str(), 0444); };
  struct Case {
    const char* what;
    fixture::Board board;
    std::string readOnlyFile;  ///< below the drive folder; "" for none
    int exitCode;
    const char* report;
    const char* line;  ///< on standard error, which is no console here (%d the drive folder)
  };
  const char kAccess[] = "access denied (read-only, not a regular file, or not permitted)";
  const Case cases[] = {
      {"missing area list", without(&fixture::Board::hasAreaList), "", 1, "",
       "cannot open the area list T:%dvandor\\brixdata\\filebase.dat: no such file (DOS error 2)"},
      {"read-only area list", smallBoard(), "vandor/brixdata/filebase.dat", 1, "",
       "cannot open the area list T:%dvandor\\brixdata\\filebase.dat: %s (DOS error 5)"},
      {"missing graphics directory", without(&fixture::Board::hasGraphicsDirectory), "", 3,
       "Runtime error 003 at 0031:0001.\r\n",
       "cannot create T:%dvandor\\english\\graphics\\tallyup.ans: no such folder (DOS error 3)"},
      {"read-only ANSI bulletin", smallBoard(), "vandor/english/graphics/tallyup.ans", 5,
       "Runtime error 005 at 0031:0001.\r\n",
       "cannot create T:%dvandor\\english\\graphics\\tallyup.ans: %s (DOS error 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlacedBoard caseDrive(GetParam());
    fixture::writeBoard(caseDrive.path(), c.board);
    if (!c.readOnlyFile.empty()) {
      if (!exists(caseDrive.at(c.readOnlyFile))) {
        fixture::writeFile(caseDrive.at(c.readOnlyFile), fixture::Bytes{'o', 'l', 'd'});
      }
      makeReadOnly(caseDrive.at(c.readOnlyFile));
    }
    auto before = snapshotFiles(caseDrive.path());
    auto result = caseDrive.run();
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError;
    EXPECT_EQ(result.standardOutput, c.report);
    std::string line = c.line;
    if (std::size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, kAccess);
    // The line names the host's path, the drive folder included.
    if (std::size_t at = line.find("%d"); at != std::string::npos) {
      line.replace(at, 2, caseDrive.rootedFolder() + "\\");
    }
    EXPECT_EQ(result.standardError, "tallyup: " + line + "\n");
    // Nothing was written: each run stops before its first bulletin is made.
    auto after = snapshotFiles(caseDrive.path());
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : after) {
      if (before.count(name) == 0 || before.at(name) != bytes) changed.push_back(name);
    }
    EXPECT_EQ(changed, std::vector<std::string>{});
    EXPECT_EQ(after.size(), before.size());
  }
}

// The sample board that the demo writes gives the same three bulletins on
// Windows as on Linux (run by the Linux build), and the run ends well with
// wine's cmd.exe as the interpreter (the board has no compiler).
TEST_P(WindowsRun, RunsTheSampleBoardAsTheLinuxBuildDoes) {
  TempDrive linuxDrive;
  for (const std::string& folder : {drive.path(), linuxDrive.path()}) {
    ASSERT_EQ(std::system(("'" TALLYUP_SAMPLE_BOARD "' '" + folder + "' >/dev/null").c_str()), 0);
  }
  auto linuxRun = testing_support::runTallyup({.drive = linuxDrive.path()});
  ASSERT_EQ(linuxRun.exitCode, 0) << linuxRun.standardOutput;

  auto result = drive.run();
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  for (const char* bulletin : {"tallyup.ans", "tallyup.asc", "tallyup.tqz"}) {
    const std::string path = std::string("vandor/english/graphics/") + bulletin;
    EXPECT_EQ(readFile(drive.at(path)), readFile(linuxDrive.at(path))) << bulletin;
  }
}

// With TALLYUP_DRIVE set, a drive letter in an area's path names the drive
// folder, and ".." stops at its root: decoy file lists where the paths would
// lead on the host (on drive C:, on T: above the folder) are never read.
TEST(WindowsDrive, ADriveLetterNamesTheDriveFolderAndDotDotStaysInIt) {
  const WinePrefix& wine = WinePrefix::shared();
  ASSERT_TRUE(wine.ready()) << wine.problem();
  PlacedBoard drive(Placement::kDriveSetting);
  fixture::writeBoard(drive.path(), smallBoard());
  fixture::Bytes areas = fixture::areaRecord("C:\\vandor\\files\\one");
  const fixture::Bytes climbing = fixture::areaRecord("\\..\\..\\vandor\\files\\two");
  areas.insert(areas.end(), climbing.begin(), climbing.end());
  fixture::writeFile(drive.at("vandor/brixdata/filebase.dat"), areas);
  const fixture::Bytes decoy = fixture::fileRecord("DECOY.ZIP", 90000, 70);
  const std::string decoys[] = {wine.path() + "/drive_c/vandor/files/one.mdb",
                                drive.path() + "/../vandor/files/two.mdb",
                                drive.path() + "/../../vandor/files/two.mdb"};
  for (const auto& path : decoys) fixture::writeFile(path, decoy);

  auto result = drive.run();
  std::filesystem::remove_all(wine.path() + "/drive_c/vandor");
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readFile(drive.at("vandor/english/graphics/tallyup.asc")),
            testing_support::expectedAsciiBulletin(kSmallBoardValues));
}

// A relative TALLYUP_DRIVE names a folder from the directory tallyup.exe
// starts in, and the interpreter, which runs in \vandor\qzdraw, gets it
// absolute.
TEST(WindowsDrive, ARelativeSettingIsTakenFromTheStartAndPassedOnAbsolute) {
  const WinePrefix& wine = WinePrefix::shared();
  ASSERT_TRUE(wine.ready()) << wine.problem();
  PlacedBoard drive(Placement::kDriveSetting);
  fixture::writeBoard(drive.path(), smallBoard());
  const std::string batch = "echo %TALLYUP_DRIVE%> \\BBS\\DRIVE_C\\setting.log\r\n";
  fixture::writeFile(drive.at("vandor/qzdraw/qzcomp.bat"),
                     fixture::Bytes(batch.begin(), batch.end()));

  auto result = wine.runProgram(drive.path() + "/..", 60, {"TALLYUP_DRIVE=DRIVE_C"});
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readFile(drive.at("vandor/english/graphics/tallyup.asc")),
            testing_support::expectedAsciiBulletin(kSmallBoardValues));
  EXPECT_EQ(readFile(drive.at("setting.log")), "T:\\BBS\\DRIVE_C\r\n");
}

// The Windows build has no libansilove: with TALLYUP_WEB_FOLDER set it writes
// the web page alone, the page the Linux build writes but for the time in it,
// and says so in one line.
TEST(WindowsWeb, WritesThePageAloneAndSaysSoOnce) {
  const WinePrefix& wine = WinePrefix::shared();
  ASSERT_TRUE(wine.ready()) << wine.problem();
  PlacedBoard drive(Placement::kDriveSetting);
  fixture::writeBoard(drive.path(), smallBoard());
  const std::string web = drive.path() + "/../www";
  std::filesystem::create_directories(web);

  auto result =
      wine.runProgram(wine.path() + "/drive_c", 60,
                      {"TALLYUP_DRIVE=T:\\BBS\\DRIVE_C", "TALLYUP_WEB_FOLDER=T:\\BBS\\www"});
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  // tallyup's one line; wine's cmd.exe adds its own for the missing compiler.
  const std::string line =
      "tallyup: tallyup.png not written in T:\\BBS\\www: this build draws no pictures "
      "(built without libansilove); the page is written alone\n";
  EXPECT_EQ(result.standardError.find("tallyup: "), 0u) << result.standardError;
  EXPECT_EQ(result.standardError.rfind("tallyup: "), 0u) << result.standardError;
  EXPECT_EQ(result.standardError.substr(0, line.size()), line);
  EXPECT_EQ(testing_support::namesIn(web), (std::set<std::string>{"tallyup.html"}));

  TempDrive linuxDrive, linuxWeb;
  fixture::writeBoard(linuxDrive.path(), smallBoard());
  auto linuxRun = testing_support::runTallyup(
      {.drive = linuxDrive.path(), .environment = {"TALLYUP_WEB_FOLDER=" + linuxWeb.path()}});
  ASSERT_EQ(linuxRun.exitCode, 0);
  // The times (the title's, the footer's) are left out of the comparison.
  auto withoutTimes = [](const std::string& page) {
    static const std::regex time(
        "[0-9]{4}-[0-9]{2}-[0-9]{2}[T ][0-9]{2}:[0-9]{2}(:[0-9]{2})? ?[-+][0-9]{2}:[0-9]{2}");
    return std::regex_replace(page, time, "TIME");
  };
  const std::string page = readFile(web + "/tallyup.html");
  ASSERT_NE(page.find("</html>\n"), std::string::npos);
  EXPECT_EQ(withoutTimes(page), withoutTimes(readFile(linuxWeb.at("tallyup.html"))));
}

INSTANTIATE_TEST_SUITE_P(Placements, WindowsRun,
                         ::testing::Values(Placement::kCurrentDrive, Placement::kDriveSetting),
                         [](const auto& info) {
                           return info.param == Placement::kCurrentDrive ? "CurrentDrive"
                                                                         : "DriveSetting";
                         });

}  // namespace
