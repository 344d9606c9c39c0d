// tallyup --check before the first night: one line a check, exit 0 when all
// hold and 1 when one does not, and nothing on the drive written, touched or
// even opened for writing (names, sizes, contents and times the same after).
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

// Every name below the folder with its kind, size, bytes and times to the
// nanosecond (a change, a modification, an access-time update on open).
std::map<std::string, std::string> deepSnapshot(const std::string& folder) {
  // Keyed by path, so the order in which the folder is walked does not matter. Subfolders have
  // entries too: a file created and deleted again inside one leaves no name behind, but changes
  // that subfolder's times.
  std::map<std::string, std::string> seen;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat info;
    // lstat describes a symbolic link itself, not its target. Reading the contents below changes
    // neither of the two times kept, so a second snapshot of an untouched drive equals the first.
    lstat(entry.path().c_str(), &info);
    seen[entry.path().string()] =
        std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
        std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
        std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec) + " " +
        (entry.is_regular_file() ? readFile(entry.path().string()) : "");
  }
  return seen;
}

// The effective user's name, looked up at run time because the access-denied line prints it and
// the tests may run under different accounts.
std::string user() { return getpwuid(geteuid())->pw_name; }

// One row of the table. `shape` alters the board before it is written, `afterwards` alters the
// files once they are on the drive, and `lines` builds the whole expected output from the drive's
// path, which is known only at run time.
struct Case {
  const char* what;
  std::function<void(fixture::Board&)> shape;
  std::function<void(const TempDrive&)> afterwards;
  std::vector<std::string> settings;  ///< before the fake interpreter's COMSPEC
  int exitCode;
  std::function<std::string(const std::string& drive)> lines;
};

// The lines of a sound two-area board, each fault changing one of them.
std::string drive(const std::string& d) {
  return "ok      the drive folder TALLYUP_DRIVE=" + d + "\n";
}
std::string areas(const std::string& d) {
  // The counts in these lines (2 areas, 2 and 1 files, 3 records) are those of twoAreaBoard() and
  // have to change along with it.
  return "ok      the area list " + d + "/vandor/brixdata/filebase.dat: 2 areas\n";
}
std::string one(const std::string& d) {
  return "ok      the file list " + d + "/vandor/files/one.mdb: 2 files\n";
}
std::string two(const std::string& d) {
  return "ok      the file list " + d + "/vandor/files/two.mdb: 1 files\n";
}
std::string users(const std::string& d) {
  return "ok      the user file " + d + "/vandor/brixdata/brixuser.dat: 3 records\n";
}
std::string folders(const std::string& d) {
  // Two lines in one text, so a case in which only one of the folders fails has to spell out the
  // other line itself.
  return "ok      the graphics folder " + d + "/vandor/english/graphics may be written\n" +
         "ok      the compiler's folder " + d + "/vandor/qzdraw may be written\n";
}
std::string interpreter() {
  return "ok      the command interpreter COMSPEC=" + fakeInterpreter() + " can be started\n";
}

const Case kCases[] = {
    {"a sound board",
     [](fixture::Board&) {},
     [](const TempDrive&) {},
     {},
     0,
     [](const std::string& d) {
       return drive(d) + areas(d) + one(d) + two(d) + users(d) + folders(d) + interpreter();
     }},
    {"the drive folder missing",
     [](fixture::Board&) {},
     [](const TempDrive&) {},
     {"TALLYUP_DRIVE=(drive)/nowhere"},
     1,
     [](const std::string& d) {
       // The only line expected: with no drive folder, none of the later checks is reported.
       return "FAILED  the drive folder TALLYUP_DRIVE=" + d +
              "/nowhere does not exist: set TALLYUP_DRIVE to the folder that holds vandor\n";
     }},
    {"the area list missing",
     [](fixture::Board& b) { b.hasAreaList = false; },
     [](const TempDrive&) {},
     {},
     1,
     [](const std::string& d) {
       // Both file list lines are absent, since it is the area list that names the areas, but the
       // checks from the user file on are still reported.
       return drive(d) + "FAILED  the area list " + d +
              "/vandor/brixdata/filebase.dat: no such file (DOS error 2): the run ends at once "
              "with exit code 1\n" +
              users(d) + folders(d) + interpreter();
     }},
    {"a file list missing",
     [](fixture::Board& b) { b.areas[1].hasFileList = false; },
     [](const TempDrive&) {},
     {},
     1,
     [](const std::string& d) {
       // Only the second area's list is gone, so the area list still counts 2 areas and the first
       // file list is still ok.
       return drive(d) + areas(d) + one(d) + "FAILED  the file list " + d +
              "/vandor/files/two.mdb: no such file (DOS error 2): the run skips this area\n" +
              users(d) + folders(d) + interpreter();
     }},
    {"the user file read-only",
     [](fixture::Board&) {},
     [](const TempDrive& d) { chmod(d.at("vandor/brixdata/brixuser.dat").c_str(), 0444); },
     {},
     1,
     [](const std::string& d) {
       return drive(d) + areas(d) + one(d) + two(d) + "FAILED  the user file " + d +
              "/vandor/brixdata/brixuser.dat: access denied to user " + user() +
              " (read-only, not a regular file, or not permitted) (DOS error 5): the run leaves "
              "the top users empty\n" +
              folders(d) + interpreter();
     }},
    {"the compiler's folder missing",
     [](fixture::Board& b) { b.hasCompilerDirectory = false; },
     [](const TempDrive&) {},
     {},
     1,
     [](const std::string& d) {
       // The graphics line is written out here because folders() would also claim that the
       // compiler's folder is ok.
       return drive(d) + areas(d) + one(d) + two(d) + users(d) + "ok      the graphics folder " +
              d + "/vandor/english/graphics may be written\nFAILED  the compiler's folder " + d +
              "/vandor/qzdraw: no such folder (DOS error 3): the run cannot write the batch "
              "file\n" +
              interpreter();
     }},
    {"COMSPEC names no program",
     [](fixture::Board&) {},
     [](const TempDrive&) {},
     {"COMSPEC=/nonexistent/interpreter"},
     1,
     [](const std::string& d) {
       // The environment holds this COMSPEC and, after it, the fake interpreter's; the line shows
       // that the first one counts.
       return drive(d) + areas(d) + one(d) + two(d) + users(d) + folders(d) +
              "FAILED  the command interpreter COMSPEC=/nonexistent/interpreter: no such file: "
              "the screen script is never compiled\n";
     }},
    {"COMSPEC unset",
     [](fixture::Board&) {},
     [](const TempDrive&) {},
     {"COMSPEC="},
     1,
     [](const std::string& d) {
       // An entry with nothing after the equals sign is reported the same way as a variable that
       // is not set.
       return drive(d) + areas(d) + one(d) + two(d) + users(d) + folders(d) +
              "FAILED  COMSPEC is not set: the screen script is never compiled: set it to "
              "tallyup-dosbox's path\n";
     }},
};

// Every check is an EXPECT that prints the case's name, so one failing row does not keep the later
// ones from running.
TEST(Check, EachFaultIsOneLineAndNothingIsWritten) {
  for (const Case& c : kCases) {
    TempDrive drive, scratch;
    fixture::Board b = twoAreaBoard();
    c.shape(b);
    fixture::writeBoard(drive.path(), b);
    c.afterwards(drive);
    // Taken after `afterwards`, so that a case's own chmod is not put down to the check.
    const auto before = deepSnapshot(drive.path());

    std::string driveSetting = "TALLYUP_DRIVE=" + drive.path();
    std::vector<std::string> environment;
    // A copy of the entry, because the placeholder is replaced in it and the table is const.
    for (std::string entry : c.settings) {
      if (auto at = entry.find("(drive)"); at != std::string::npos) {
        entry.replace(at, 7, drive.path());
      }
      // True only when the entry starts with the name. Such an entry takes the place of the
      // default drive setting instead of being added beside it, so the run gets a single
      // TALLYUP_DRIVE.
      if (entry.rfind("TALLYUP_DRIVE=", 0) == 0) {
        driveSetting = entry;
      } else {
        environment.push_back(entry);
      }
    }
    environment.push_back(driveSetting);
    environment.push_back("COMSPEC=" + fakeInterpreter());
    // Tells the fake interpreter where to log its calls. The log sits outside the drive, so it
    // could not disturb the snapshot, and its absence afterwards shows that COMSPEC was checked
    // without being started.
    environment.push_back("FAKE_LOG=" + scratch.at("log"));
    auto run = runTallyup({.arguments = {"--check"}, .environment = environment});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(run.standardOutput, c.lines(drive.path())) << c.what;
    EXPECT_EQ(run.standardError, "") << c.what;
    EXPECT_EQ(deepSnapshot(drive.path()), before) << c.what << ": the check wrote on the drive";
    EXPECT_FALSE(exists(scratch.at("log"))) << c.what << ": the interpreter was run";
  }
}

}  // namespace
