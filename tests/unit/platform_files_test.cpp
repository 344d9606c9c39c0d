/*
 * Exercises opening, reading, replacing and abandoning files, and changing directory, through
 * DOS-style paths on a scratch drive that the fixture sets up anew for each test. Output goes
 * through begin, write, then finish or abandon; the tests look at the folder between and after
 * these steps to see that the earlier file stays until the finish and that no temporary is left.
 * Statuses are DOS error numbers with 0 for success: 2 for a missing file, 3 for a missing folder,
 * 5 for access denied.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "board/board_writer.h"
#include "platform/platform.h"
#include "support/child_process.h"
#include "support/temp_drive.h"

namespace {

using testing_support::exists;
using testing_support::readFile;
using testing_support::TempDrive;

class PlatformFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // 700 bytes are two stretches of 304 and 92 over, which the read at offset 608 relies on. This
    // file also counts in each later check on the number of files in data.
    fixture::writeFile(drive.at("data/records.dat"), fixture::Bytes(700, 7));
  }

  // Gives only the status: a handle that was opened is closed again at once, so a test can probe
  // many paths without keeping any open.
  std::uint16_t openStatus(const char* dosPath) {
    platform::Handle handle;
    std::int64_t length = 0;
    std::uint16_t status = platform::openExisting(dosPath, &handle, &length);
    if (status == 0) platform::closeHandle(handle);
    return status;
  }

  // Takes one output through its whole life and returns the first error met. A failed begin
  // returns without an abandon, while a failed write abandons the output first and still returns
  // the write's own error.
  std::uint16_t writeWhole(const char* dosPath, const std::string& bytes) {
    static platform::OutputFile file;
    if (std::uint16_t error = platform::beginOutput(dosPath, &file)) return error;
    if (std::uint16_t error =
            platform::writeOutput(&file, bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
      platform::abandonOutput(&file);
      return error;
    }
    return platform::finishOutput(&file);
  }

  TempDrive drive;
  // Declared after drive because it is built from drive.path(); members are destroyed in reverse
  // order, so it also goes before the folder does.
  testing_support::DriveVariable driveVariable{drive.path(), platform::openDrive};
};

TEST_F(PlatformFiles, OpenRefusesWhatDosWouldNotOpenForWriting) {
  EXPECT_EQ(openStatus("\\data\\records.dat"), 0);
  EXPECT_EQ(openStatus("\\data\\missing.dat"), 2);
  EXPECT_EQ(openStatus("\\nodir\\records.dat"), 3);
  EXPECT_EQ(openStatus("\\data"), 5);  // a directory
  // Opening a pipe for one direction can block until the other end is opened, so this case also
  // shows that the refusal comes without waiting.
  ASSERT_EQ(mkfifo(drive.at("data/pipe.dat").c_str(), 0644), 0);
  EXPECT_EQ(openStatus("\\data\\pipe.dat"), 5);
  // Read-only whoever runs the program, root included.
  chmod(drive.at("data/records.dat").c_str(), 0444);
  EXPECT_EQ(openStatus("\\data\\records.dat"), 5);
}

TEST_F(PlatformFiles, ReadsAtAPositionAndTellsTheLength) {
  platform::Handle handle;
  std::int64_t openedLength = 0;
  ASSERT_EQ(platform::openExisting("\\DATA\\RECORDS.DAT", &handle, &openedLength), 0);
  EXPECT_EQ(openedLength, 700);
  std::int64_t length = 0;
  EXPECT_EQ(platform::fileLength(handle, &length), 0);
  EXPECT_EQ(length, 700);
  std::uint8_t buffer[304];
  std::uint32_t got = 0;
  // Offset 608 leaves 700 - 608 = 92 bytes. Reading fewer than the 304 asked for is no error: the
  // status stays 0 and only the count tells that the end was reached.
  EXPECT_EQ(platform::readAt(handle, 608, buffer, 304, &got), 0);
  EXPECT_EQ(got, 92u);
  EXPECT_EQ(platform::closeHandle(handle), 0);
}

TEST_F(PlatformFiles, OutputReplacesTheFileFoundIgnoringCaseAndKeepsItsMode) {
  fixture::writeFile(drive.at("data/OUT.TXT"), fixture::Bytes(300, 'x'));
  chmod(drive.at("data/OUT.TXT").c_str(), 0640);
  EXPECT_EQ(writeWhole("\\data\\out.txt", "new"), 0);
  EXPECT_EQ(readFile(drive.at("data/OUT.TXT")), "new");
  // On a case-sensitive host a second file could appear under the spelling asked for; the output
  // has to land on the name already there.
  EXPECT_FALSE(exists(drive.at("data/out.txt")));
  struct stat info;
  stat(drive.at("data/OUT.TXT").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(testing_support::snapshotFiles(drive.at("data")).size(), 2u);  // no temporary left
}

TEST_F(PlatformFiles, OutputFollowsASymbolicLinkToItsTarget) {
  fixture::writeFile(drive.at("data/real.txt"), fixture::Bytes(5, 'x'));
  std::filesystem::create_symlink("real.txt", drive.at("data/link.txt"));
  EXPECT_EQ(writeWhole("\\data\\link.txt", "via link"), 0);
  // A rename onto the link's own name would turn it into a plain file and leave real.txt with its
  // five old bytes, so the replacement has to happen at the target.
  EXPECT_TRUE(std::filesystem::is_symlink(drive.at("data/link.txt")));
  EXPECT_EQ(readFile(drive.at("data/real.txt")), "via link");
}

TEST_F(PlatformFiles, AbandonedOutputLeavesTheEarlierFileAndNoTemporary) {
  fixture::writeFile(drive.at("data/keep.txt"), fixture::Bytes(3, 'k'));
  platform::OutputFile file;
  ASSERT_EQ(platform::beginOutput("\\data\\keep.txt", &file), 0);
  ASSERT_EQ(platform::writeOutput(&file, "partial", 7), 0);
  platform::abandonOutput(&file);
  EXPECT_EQ(readFile(drive.at("data/keep.txt")), "kkk");
  // The two files are records.dat from SetUp and keep.txt; a third would be the temporary.
  EXPECT_EQ(testing_support::snapshotFiles(drive.at("data")).size(), 2u);
}

// A file in a host folder (a web server's) is replaced whole or not at all:
// where the DOS writer would write in place, it fails and leaves the file.
TEST_F(PlatformFiles, HostOutputIsWholeOrRefused) {
  const std::string folder = drive.at("web");
  std::filesystem::create_directories(folder);
  fixture::writeFile(folder + "/page.html", fixture::Bytes(3, 'o'));
  chmod((folder + "/page.html").c_str(), 0640);
  platform::OutputFile file;
  ASSERT_EQ(platform::beginHostOutput((folder + "/").c_str(), "page.html", &file), 0);
  EXPECT_FALSE(file.inPlace);
  ASSERT_EQ(platform::writeOutput(&file, "new", 3), 0);
  // The three bytes are already written, yet the old content is still found under the name: only
  // finishOutput brings the new content there.
  EXPECT_EQ(readFile(folder + "/page.html"), "ooo");
  ASSERT_EQ(platform::finishOutput(&file), 0);
  EXPECT_EQ(readFile(folder + "/page.html"), "new");
  struct stat info;
  ASSERT_EQ(stat((folder + "/page.html").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  // Another hard link would make the DOS writer write in place.
  ASSERT_EQ(link((folder + "/page.html").c_str(), (folder + "/other").c_str()), 0);
  const struct {
    std::string folder;
    const char* name;
    std::uint16_t error;
  } refused[] = {
      {folder, "page.html", platform::kDosAccessDenied},
      {folder + "/missing", "page.html", platform::kDosPathNotFound},
      {folder + "/other", "page.html", platform::kDosPathNotFound},  // a file, no folder
  };
  for (const auto& c : refused) {
    EXPECT_EQ(platform::beginHostOutput(c.folder.c_str(), c.name, &file), c.error) << c.folder;
  }
  EXPECT_EQ(readFile(folder + "/page.html"), "new");
  // The set is compared exactly, so a temporary left by one of the refused calls would show up
  // here.
  EXPECT_EQ(testing_support::namesIn(folder), (std::set<std::string>{"page.html", "other"}));
}

TEST_F(PlatformFiles, ALeftoverTemporaryIsReplacedNotPiledUp) {
  // Nine bytes, longer than the five of "fresh": reusing this file without emptying it would leave
  // four old bytes at the end.
  fixture::writeFile(drive.at("data/a.txt.tallyup-tmp"), fixture::Bytes(9, 'j'));
  EXPECT_EQ(writeWhole("\\data\\a.txt", "fresh"), 0);
  EXPECT_EQ(readFile(drive.at("data/a.txt")), "fresh");
  EXPECT_FALSE(exists(drive.at("data/a.txt.tallyup-tmp")));
}

// Beside the file written, the temporaries of ended processes go; a live
// process's temporary and every other name stay.
TEST_F(PlatformFiles, OnlyTemporariesOfEndedProcessesAreRemoved) {
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  // Until it is waited for, an ended child still holds its process id as a zombie; only after this
  // does the id belong to no process.
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  pid_t alive = fork();
  if (alive == 0) {
    // Keeps the child alive, and its id in use, until the kill after the output is written.
    pause();
    _exit(0);
  }
  ASSERT_GT(alive, 0);
  const std::string endedId = std::to_string(ended), aliveId = std::to_string(alive),
                    ownId = std::to_string(getpid());
  // A name is removed when it is the written file's name, a dot, the id of an ended process, a
  // dash, a count and the suffix, with nothing after it. The cases kept each miss one part of
  // that: a live id, another file's name, an id that is no number, no count, or a further ending.
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {"a.txt.tallyup-tmp", true},  // the fixed name of earlier versions
      {"a.txt." + endedId + "-1.tallyup-tmp", true},
      {"a.txt." + endedId + "-12.tallyup-tmp", true},
      // this process's id, a count it has not used: left by an earlier holder of the id
      {"a.txt." + ownId + "-999999.tallyup-tmp", true},
      {"a.txt." + aliveId + "-1.tallyup-tmp", false},
      {"b.txt." + endedId + "-1.tallyup-tmp", false},  // another file's
      {"a.txt.x-1.tallyup-tmp", false},
      {"a.txt." + endedId + ".tallyup-tmp", false},
      {"a.txt." + endedId + "-1.tallyup-tmp.bak", false},
      {"a.txt.bak", false},
  };
  for (const auto& c : cases)
    fixture::writeFile(drive.at("data/" + c.name), fixture::Bytes(4, 'j'));

  EXPECT_EQ(writeWhole("\\data\\a.txt", "fresh"), 0);
  // Only now, so that the process was alive while the output was made. It is ended and waited for
  // before the checks, and no child outlives the test.
  kill(alive, SIGKILL);
  waitpid(alive, nullptr, 0);

  EXPECT_EQ(readFile(drive.at("data/a.txt")), "fresh");
  for (const auto& c : cases) EXPECT_EQ(exists(drive.at("data/" + c.name)), !c.removed) << c.name;
}

TEST_F(PlatformFiles, OutputFailuresLeaveEverythingAsItWas) {
  fixture::writeFile(drive.at("data/ro.txt"), fixture::Bytes(4, 'r'));
  chmod(drive.at("data/ro.txt").c_str(), 0444);
  // A rename asks for write permission on the folder, not on the file replaced, so the file's own
  // mode has to be looked at for this 5 to come out.
  EXPECT_EQ(writeWhole("\\data\\ro.txt", "no"), 5);
  EXPECT_EQ(readFile(drive.at("data/ro.txt")), "rrrr");
  EXPECT_EQ(writeWhole("\\nodir\\x.txt", "no"), 3);
  EXPECT_FALSE(exists(drive.at("nodir")));
  EXPECT_EQ(writeWhole("\\data", "no"), 5);
}

// A file that lives a moment (the batch file) is begun with beginPassingOutput:
// not waited onto the disk, but otherwise what beginOutput makes: the same
// errors, the same file found, and nothing of it under its name before it is
// finished whole.
TEST_F(PlatformFiles, PassingOutputIsReplacedWholeWithTheSameErrorsAsABulletin) {
  using Begin = std::uint16_t (*)(const char*, platform::OutputFile*);
  const struct {
    const char* what;
    Begin begin;
  } kinds[] = {{"bulletin", platform::beginOutput}, {"passing", platform::beginPassingOutput}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    // Each kind needs a fresh folder: the round before leaves OLD.BAT holding "new" and ro.bat
    // read-only.
    std::filesystem::remove_all(drive.at("out"));
    fixture::writeFile(drive.at("out/OLD.BAT"), fixture::Bytes(3, 'o'));
    fixture::writeFile(drive.at("out/ro.bat"), fixture::Bytes(3, 'r'));
    chmod(drive.at("out/ro.bat").c_str(), 0444);
    std::filesystem::create_directories(drive.at("out/dir.bat"));

    platform::OutputFile file;
    ASSERT_EQ(kind.begin("\\out\\old.bat", &file), 0);
    ASSERT_EQ(platform::writeOutput(&file, "new", 3), 0);
    // Half-written, it is a temporary of its own beside the earlier file.
    EXPECT_EQ(readFile(drive.at("out/OLD.BAT")), "ooo");
    // Asked separately because is_regular_file follows links and would accept a link to a regular
    // file.
    EXPECT_FALSE(std::filesystem::is_symlink(drive.at(file.tempPath)));
    EXPECT_TRUE(std::filesystem::is_regular_file(drive.at(file.tempPath)));
    ASSERT_EQ(platform::finishOutput(&file), 0);
    EXPECT_EQ(readFile(drive.at("out/OLD.BAT")), "new");
    // OLD.BAT and ro.bat are the two; the empty folder dir.bat does not count as a file.
    EXPECT_EQ(testing_support::snapshotFiles(drive.at("out")).size(), 2u);  // no temporary

    EXPECT_EQ(kind.begin("\\out\\ro.bat", &file), 5);
    EXPECT_EQ(readFile(drive.at("out/ro.bat")), "rrr");
    EXPECT_EQ(kind.begin("\\out\\dir.bat", &file), 5);
    EXPECT_EQ(kind.begin("\\nodir\\x.bat", &file), 3);
    EXPECT_EQ(testing_support::snapshotFiles(drive.at("out")).size(), 2u);
  }
}

TEST_F(PlatformFiles, WritesInPlaceWhereARenameWouldBreakAHardLink) {
  fixture::writeFile(drive.at("data/linked.txt"), fixture::Bytes(4, 'h'));
  ASSERT_EQ(link(drive.at("data/linked.txt").c_str(), drive.at("data/other.txt").c_str()), 0);
  EXPECT_EQ(writeWhole("\\data\\linked.txt", "both"), 0);
  // Read through the other name: a rename would have put a new file under linked.txt only and left
  // "hhhh" here.
  EXPECT_EQ(readFile(drive.at("data/other.txt")), "both");
}

TEST_F(PlatformFiles, OutputKeepsTheOwnerOrWritesInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  const std::string path = drive.at("data/owned.txt");
  fixture::writeFile(path, fixture::Bytes(4, 'o'));
  ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
  // Open to all users, as is the folder below, so that the second writer is held back by neither
  // mode. What it cannot do is give a new file to the owner 4321.
  chmod(path.c_str(), 0666);
  chmod(drive.path().c_str(), 0755);  // the other user must reach the file
  chmod(drive.at("data").c_str(), 0777);
  struct stat info;

  // Root gives the new file to the old one's owner.
  EXPECT_EQ(writeWhole("\\data\\owned.txt", "by root"), 0);
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(readFile(path), "by root");

  // Another user cannot, so the file is written in place and stays the owner's.
  auto outcome = testing_support::runInChild([&] {
    // The group goes first, since a process that has given up root may no longer change it. Exit
    // code 9 tells a failed switch from a successful write.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
    // The status becomes the exit code, so the parent's check for 0 is a check of the write
    // itself.
    _exit(writeWhole("\\data\\owned.txt", "by nobody"));
  });
  EXPECT_EQ(outcome.exitCode, 0);
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(readFile(path), "by nobody");
  EXPECT_EQ(testing_support::snapshotFiles(drive.at("data")).size(), 2u);
}

TEST_F(PlatformFiles, ChangesAndRestoresTheCurrentDirectory) {
  std::filesystem::create_directories(drive.at("Vandor/QZDRAW"));
  platform::SavedDirectory saved;
  platform::saveCurrentDirectory(&saved);
  EXPECT_EQ(platform::changeDirectory("\\vandor\\qzdraw"), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), drive.at("Vandor/QZDRAW"));
  EXPECT_EQ(platform::changeDirectory("\\vandor\\nothere"), 3);
  // The current directory belongs to the whole process, so without this the tests that follow
  // would start inside this test's scratch drive.
  EXPECT_EQ(platform::restoreDirectory(&saved), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), saved.hostPath);
}

}  // namespace
