// A run that fails while writing the bulletins: the report, the exit code and
// the files it leaves, with the real binary.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/board_writer.h"
#include "support/child_process.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"

namespace {

using testing_support::exists;
using testing_support::readFile;
using testing_support::runInChild;
using testing_support::runTallyup;
using testing_support::snapshotFiles;
using testing_support::TempDrive;

const char kGraphics[] = "vandor/english/graphics";

TEST(BulletinFailures, AMissingGraphicsDirectoryEndsTheRunAtTheFirstBulletin) {
  TempDrive drive;
  fixture::Board b = testing_support::twoFileBoard();
  b.hasGraphicsDirectory = false;
  fixture::writeBoard(drive.path(), b);
  auto before = snapshotFiles(drive.path());

  auto run = runTallyup({.drive = drive.path()});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.standardOutput, "Runtime error 003 at 0031:0001.\r\n");
  EXPECT_FALSE(exists(drive.at(kGraphics)));
  // Nothing was written: no bulletin, script or batch file anywhere.
  EXPECT_EQ(snapshotFiles(drive.path()), before);
}

TEST(BulletinFailures, AReadOnlyAsciiBulletinStopsTheRunAfterTheAnsiOne) {
  TempDrive drive;
  fixture::writeBoard(drive.path(), testing_support::twoFileBoard());
  const std::string ascii = drive.at(std::string(kGraphics) + "/tallyup.asc");
  const std::string ansi = drive.at(std::string(kGraphics) + "/tallyup.ans");
  fixture::writeFile(ascii, fixture::Bytes{'o', 'l', 'd', '\r', '\n'});
  fixture::writeFile(ansi, fixture::Bytes{'o', 'l', 'd'});
  chmod(ascii.c_str(), 0444);

  auto run = runTallyup({.drive = drive.path()});
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.standardOutput, "Runtime error 005 at 0031:0001.\r\n");
  EXPECT_EQ(readFile(ascii), "old\r\n");
  struct stat info;
  ASSERT_EQ(stat(ascii.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  std::string newAnsi = readFile(ansi);
  EXPECT_EQ(newAnsi.substr(0, 9), "\x1b[0;1;33m");
  EXPECT_EQ(newAnsi.substr(newAnsi.size() - 6), "\x1b[0m\r\n");
  auto left = snapshotFiles(drive.at(kGraphics));
  EXPECT_EQ(left.size(), 3u);  // the lock; no script, no temporary
  EXPECT_FALSE(exists(drive.at("vandor/qzdraw/tallyup.bat")));
}

// Enters a mount namespace of its own (as root, or as the root of a new user
// namespace); returns an empty text on success, else why it could not.
std::string enterMountNamespace() {
  if (unshare(CLONE_NEWNS) == 0) return "";
  std::string asRoot = std::strerror(errno);
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    return "unshare as root: " + asRoot + "; in a user namespace: " + std::strerror(errno);
  }
  std::ofstream("/proc/self/setgroups") << "deny";
  std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
  std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  return "";
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(BulletinFailures, AFullDiskKeepsTheEarlierBulletinAndLeavesNoTemporary) {
  TempDrive drive, results;
  fixture::writeBoard(drive.path(), testing_support::twoFileBoard());
  const std::string graphics = drive.at(kGraphics);

  // In a child with its own mount namespace: a tiny file system over the
  // graphics directory, holding the last run's bulletins and filled to the
  // last byte. The outcome is copied out to `results`, which the mount
  // does not hide.
  auto child = runInChild([&] {
    std::string why = enterMountNamespace();
    if (why.empty() && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why = std::string("private mounts: ") + std::strerror(errno);
    }
    if (why.empty() && mount("tmpfs", graphics.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
      why = std::string("mount tmpfs: ") + std::strerror(errno);
    }
    if (!why.empty()) {
      std::fputs(why.c_str(), stdout);
      std::fflush(stdout);
      _exit(77);
    }
    writeText(graphics + "/tallyup.ans", "last run's ANSI\r\n");
    writeText(graphics + "/tallyup.asc", "last run's ASCII\r\n");
    int filler = open((graphics + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    static char block[4096];
    while (write(filler, block, sizeof block) > 0) {
    }
    while (write(filler, block, 1) > 0) {
    }
    close(filler);

    auto run = runTallyup({.drive = drive.path()});
    unlink((graphics + "/filler").c_str());
    writeText(results.at("exit"), std::to_string(run.exitCode));
    writeText(results.at("stdout"), run.standardOutput);
    std::filesystem::copy(graphics, results.at("graphics"));
    // The tiny file system, and the board's lock file on it, go with this
    // namespace.
    _exit(0);
  });
  if (child.exitCode == 77)
    GTEST_SKIP() << "no tiny file system can be mounted: " << child.standardOutput;
  ASSERT_EQ(child.exitCode, 0) << child.standardOutput;

  EXPECT_EQ(readFile(results.at("exit")), "101");
  EXPECT_EQ(readFile(results.at("stdout")), "Runtime error 101 at 0031:0002.\r\n");
  std::map<std::string, std::string> expected = {{"tallyup.ans", "last run's ANSI\r\n"},
                                                 {"tallyup.asc", "last run's ASCII\r\n"},
                                                 {"tallyup.lck", ""}};
  EXPECT_EQ(snapshotFiles(results.at("graphics")), expected);
  EXPECT_FALSE(exists(drive.at("vandor/qzdraw/tallyup.bat")));
}

}  // namespace
