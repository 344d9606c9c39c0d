// What a scheduler sees (no terminal: standard input /dev/null, standard
// output and error pipes, a session of its own): the exit code and standard
// output as they always were, and on standard error one line for the failure
// that ended the run and one for each record file skipped, nothing on success.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

// The reason for a file the run may not open, naming the user it runs as.
std::string accessDenied() {
  return "access denied to user " + std::string(getpwuid(geteuid())->pw_name) +
         " (read-only, not a regular file, or not permitted)";
}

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
  /// Entries before the fake interpreter's (the first COMSPEC found wins).
  std::vector<std::string> settings = {};
  /// The exit code under TALLYUP_STRICT=1 (-1: the same as without).
  int strictExitCode = -1;
  bool driveUnset = false;  ///< run without TALLYUP_DRIVE
};

const char kNoInterpreter[] =
    "tallyup: COMSPEC is not set, so \"/C tallyup.bat > nul\" did not run: set COMSPEC to the "
    "command interpreter (tallyup-dosbox)\n";

std::string batchLeft(const std::string& drive) {
  return "tallyup: warning: the batch file " + drive +
         "/vandor/qzdraw/tallyup.bat was left behind: the screen script may not be compiled; the "
         "next run rewrites it\n";
}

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
       return "tallyup: warning: skipped the file list " + d +
              "/vandor/files/one.mdb: " + accessDenied() +
              " (DOS error 5)\ntallyup: warning: skipped the user file " + d +
              "/vandor/brixdata/brixuser.dat: " + accessDenied() + " (DOS error 5)\n";
     },
     kWithoutAreaOneOrUsers},
    {"an area file missing", [](fixture::Board& b) { b.areas[0].hasFileList = false; },
     [](const TempDrive&) {}, "", 0, "",
     [](const std::string& d) {
       return "tallyup: warning: skipped the file list " + d +
              "/vandor/files/one.mdb: no such file (DOS error 2)\n";
     },
     kWithoutAreaOne},
    {"COMSPEC unset",
     [](fixture::Board&) {},
     [](const TempDrive&) {},
     "",
     0,
     "",
     [](const std::string& d) { return kNoInterpreter + batchLeft(d); },
     kWhole,
     {"COMSPEC="},
     110},
    {"COMSPEC names no program",
     [](fixture::Board&) {},
     [](const TempDrive&) {},
     "",
     0,
     "",
     [](const std::string& d) {
       return "tallyup: cannot start the command interpreter COMSPEC=" + d +
              "/nothing for \"/C tallyup.bat > nul\": no such file\n" + batchLeft(d);
     },
     kWhole,
     {"COMSPEC=(drive)/nothing"},
     110},
    {"the interpreter ends with status 4, and says why",
     [](fixture::Board&) {},
     [](const TempDrive&) {},
     "",
     0,
     "",
     [](const std::string&) {
       return "fake: qzcomp failed\ntallyup: the command interpreter COMSPEC=" + fakeInterpreter() +
              " ended with status 4 after \"/C tallyup.bat > nul\"\n";
     },
     kWhole,
     {"FAKE_STATUS=4", "FAKE_STDERR=fake: qzcomp failed"},
     110},
    {"a bad TALLYUP_STRICT is named, and strict",
     [](fixture::Board&) {},
     [](const TempDrive&) {},
     "",
     110,
     "",
     [](const std::string& d) {
       return kNoInterpreter + batchLeft(d) +
              "tallyup: warning: TALLYUP_STRICT=yes is neither 0 nor 1: 1 used\n";
     },
     kWhole,
     {"COMSPEC=", "TALLYUP_STRICT=yes"},
     110},
    {"TALLYUP_DRIVE unset",
     [](fixture::Board&) {},
     [](const TempDrive&) {},
     "",
     1,
     "",
     [](const std::string&) {
       return std::string(
           "tallyup: cannot open the area list /vandor/brixdata/filebase.dat: no such folder; "
           "TALLYUP_DRIVE is not set: DOS paths start at / (DOS error 3)\n");
     },
     std::nullopt,
     {},
     -1,
     true},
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

// Each case twice: as it stands, and under TALLYUP_STRICT=1, which changes
// only the exit code of a run whose compile step did not complete.
TEST(Diagnostics, EachFailureAndSkippedFileIsOneLineOnStandardError) {
  for (const Case& c : kCases) {
    for (bool strict : {false, true}) {
      TempDrive drive, scratch;
      fixture::Board b = twoAreaBoard();
      c.shape(b);
      fixture::writeBoard(drive.path(), b);
      c.afterwards(drive);
      const auto before = snapshotFiles(drive.path());

      std::vector<std::string> environment;
      for (std::string entry : c.settings) {
        if (auto at = entry.find("(drive)"); at != std::string::npos) {
          entry.replace(at, 7, drive.path());
        }
        environment.push_back(entry);
      }
      environment.push_back("COMSPEC=" + fakeInterpreter());
      environment.push_back("FAKE_LOG=" + scratch.at("log"));
      if (strict) environment.push_back("TALLYUP_STRICT=1");
      auto run = runTallyup(
          {.drive = c.driveUnset ? "" : drive.path() + c.driveBelow, .environment = environment});
      const int exitCode = strict && c.strictExitCode >= 0 ? c.strictExitCode : c.exitCode;
      const std::string what = std::string(c.what) + (strict ? ", strict" : "");
      EXPECT_EQ(run.exitCode, exitCode) << what;
      EXPECT_EQ(run.standardOutput, c.standardOutput) << what;
      EXPECT_EQ(run.standardError, c.standardError(drive.path())) << what;
      const std::string graphics = drive.at("vandor/english/graphics/");
      if (c.bulletins) {
        EXPECT_EQ(readFile(graphics + "tallyup.asc"), expectedAsciiBulletin(*c.bulletins)) << what;
        EXPECT_EQ(readFile(graphics + "tallyup.tqz"), expectedScreenScript(*c.bulletins)) << what;
      } else {
        // The board's lock, taken before the first bulletin, is the board's
        // own file, not output: it may be there now.
        auto after = snapshotFiles(drive.path());
        after.erase("vandor/english/graphics/tallyup.lck");
        EXPECT_EQ(after, before) << what << ": nothing written";
      }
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
  auto run = runTallyup({.drive = drive.path(), .environment = quietInterpreter()});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "tallyup: warning: skipped the file list " + drive.path() +
                                   "/vandor/files/evil\\xe2\\x80\\xaetxt\\xe2\\x80\\xa8two"
                                   "\\xc2\\x9b2J.mdb: no such file (DOS error 2)\n");
}

}  // namespace

namespace {

// With JOURNAL_STREAM naming standard error's device and inode, each line
// starts with its priority (3 a failure, 4 a warning); naming anything else,
// the lines are plain.
TEST(Diagnostics, UnderTheJournalEachLineCarriesItsPriority) {
  for (bool journal : {true, false}) {
    TempDrive drive, scratch;
    fixture::Board b = twoAreaBoard();
    b.areas[0].hasFileList = false;
    fixture::writeBoard(drive.path(), b);
    const std::string errors = scratch.at("stderr");
    fixture::writeFile(errors, {});
    struct stat info;
    stat((journal ? errors : scratch.path()).c_str(), &info);
    auto run =
        runTallyup({.drive = drive.path(),
                    .arguments = {"-c", "exec \"$0\" 2>>\"$1\"", tallyupBinary(), errors},
                    .environment = {"COMSPEC=", "JOURNAL_STREAM=" + std::to_string(info.st_dev) +
                                                    ":" + std::to_string(info.st_ino)},
                    .program = "/bin/sh"});
    EXPECT_EQ(run.exitCode, 0);
    const std::string warning = journal ? "<4>" : "", failure = journal ? "<3>" : "";
    EXPECT_EQ(readFile(errors), warning + "tallyup: warning: skipped the file list " +
                                    drive.path() +
                                    "/vandor/files/one.mdb: no such file (DOS error 2)\n" +
                                    failure + kNoInterpreter + warning + batchLeft(drive.path()))
        << journal;
  }
}

// A folder on the way that the run's user may not enter is named as such,
// with the user, whatever DOS number the lookup gives it.
TEST(Diagnostics, AFolderTheRunsUserMayNotEnterIsNamedWithTheUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run tallyup as another user";
  TempDrive drive;
  fixture::writeBoard(drive.path(), twoAreaBoard());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.path())) {
    chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
  }
  chmod(drive.path().c_str(), 0755);
  chmod(drive.at("vandor/brixdata").c_str(), 0700);
  auto run = runTallyup(
      {.drive = drive.path(),
       .arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", tallyupBinary()},
       .program = "/usr/bin/setpriv"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError, "tallyup: cannot open the area list " + drive.path() +
                                   "/vandor/brixdata/filebase.dat: access denied: the folder " +
                                   drive.path() + "/vandor/brixdata may not be entered by user " +
                                   getpwuid(65534)->pw_name + " (DOS error 2)\n");
}

// A drive on a read-only file system says so, and under systemd that the
// folder must be in the unit's ReadWritePaths=. The area list is opened for
// reading and writing, as the DOS program did, so the run ends there.
TEST(Diagnostics, AReadOnlyFileSystemUnderSystemdPointsAtReadWritePaths) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to mount the drive read-only";
  for (bool systemd : {false, true}) {
    TempDrive drive;
    fixture::writeBoard(drive.path(), twoAreaBoard());
    std::vector<std::string> environment = {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=/dev/null"};
    if (systemd) environment.push_back("INVOCATION_ID=0123456789abcdef0123456789abcdef");
    auto run = runTallyup(
        {.drive = drive.path(),
         .arguments = {"--mount", "sh", "-c",
                       "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && exec "
                       "\"$0\"",
                       tallyupBinary(), drive.path()},
         .environment = environment,
         .program = "/usr/bin/unshare"});
    EXPECT_EQ(run.exitCode, 1) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    std::string reason = "read-only file system (write-protected)";
    if (systemd) {
      reason += ": under systemd the drive folder " + drive.path() +
                " must be in the unit's ReadWritePaths=";
    }
    EXPECT_EQ(run.standardError, "tallyup: cannot open the area list " + drive.path() +
                                     "/vandor/brixdata/filebase.dat: " + reason +
                                     " (DOS error 150)\n")
        << run.standardError;
  }
}

}  // namespace
