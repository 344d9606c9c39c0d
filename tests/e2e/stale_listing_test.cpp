// The kept listing of a folder never changes an answer: on a file system
// whose times are whole seconds, an area file renamed into its folder in the
// same second as the folder was listed is still found by the run.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "board/board_writer.h"
#include "support/child_process.h"
#include "support/expected_bulletins.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/staged_folder.h"
#include "support/temp_drive.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

fixture::Board twoAreas() {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 1000, 3}}},
             {"\\vandor\\files\\two", {{"TWO.ZIP", 2000, 9}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Ann Avery", 12, 4, 2}};
  return b;
}

const BulletinValues kBoth{"Ann Avery", "Ann Avery", "Ann Avery", "TWO.ZIP", 2, 2, " K", 12, 1};

TEST(StaleListing, AnAreaFileAddedInTheSecondOfTheListingIsFound) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to loop-mount a file system image of its own";
  TempDrive scratch;
  const std::string image = scratch.at("disk.img"), drive = scratch.at("drive");
  std::filesystem::create_directory(drive);
  const std::string shim = preloadable(TALLYUP_PAUSE_IO);
  auto child = runInChild([&] {
    // A file system of its own, with inodes too small for finer times.
    std::string why;
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
      why = "no mount namespace of its own";
    } else if (std::system(("truncate -s 16M " + shellQuoted(image) + " && mkfs.ext4 -q -I 128 " +
                            shellQuoted(image) + " 2>/dev/null && mount -o loop " +
                            shellQuoted(image) + " " + shellQuoted(drive) + " 2>/dev/null")
                               .c_str()) != 0) {
      why = "no loop-mounted ext4 image";
    }
    if (!why.empty()) {
      std::fputs(why.c_str(), stdout);
      std::fflush(stdout);
      _exit(77);
    }
    fixture::writeBoard(drive, twoAreas());
    // Names in neither the area record's case nor capitals: found only
    // through the folder's listing. The second area's list is elsewhere.
    const std::string files = drive + "/vandor/files/";
    std::filesystem::rename(files + "one.mdb", files + "One.mdb");
    std::filesystem::create_directory(drive + "/vandor/outside");
    std::filesystem::rename(files + "two.mdb", drive + "/vandor/outside/Two.mdb");
    std::filesystem::create_directory(scratch.at("pause"));

    // The run is held at its first read of the first list, just after the
    // folder was listed; the second list comes in then.
    std::thread mover([&] {
      for (int i = 0; i < 3000 && !exists(scratch.at("pause/paused")); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      std::filesystem::rename(drive + "/vandor/outside/Two.mdb", files + "Two.mdb");
      std::ofstream(scratch.at("pause/go")) << "go";
    });
    auto run = runTallyup({.drive = drive,
                           .environment = {"LD_PRELOAD=" + shim, "PAUSE_IO_SUFFIX=/One.mdb",
                                           "PAUSE_IO_DIR=" + scratch.at("pause"),
                                           "ASAN_OPTIONS=verify_asan_link_order=0",
                                           "COMSPEC=" + fakeInterpreter(), "FAKE_LOG=/dev/null"}});
    mover.join();
    std::ofstream(scratch.at("exit")) << run.exitCode;
    std::ofstream(scratch.at("stderr")) << run.standardError;
    std::ofstream(scratch.at("ascii"), std::ios::binary)
        << readFile(drive + "/vandor/english/graphics/tallyup.asc");
    // The image's folders, the board's lock file among them, go with this
    // namespace.
    _exit(0);
  });
  if (child.exitCode == 77) GTEST_SKIP() << child.standardOutput;
  ASSERT_EQ(child.exitCode, 0) << child.standardOutput;
  EXPECT_EQ(readFile(scratch.at("exit")), "0");
  EXPECT_EQ(readFile(scratch.at("stderr")), "") << "no list was skipped";
  EXPECT_EQ(readFile(scratch.at("ascii")), expectedAsciiBulletin(kBoth));
}

}  // namespace
