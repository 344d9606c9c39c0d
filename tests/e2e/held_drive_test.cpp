// The drive folder is taken hold of once, at start: a run whose TALLYUP_DRIVE
// is a link that is pointed at another board while the run reads its users
// still reads and writes the first board to its end, and leaves the other as
// it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/staged_folder.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

const BulletinValues kTwoAreas{"Ann Avery", "Bob Burns", "Bob Burns", "TWO.ZIP", 3, 3, " K", 13, 1};

TEST(HeldDrive, ALinkPointedElsewhereDuringTheUserScanChangesNothingForTheRun) {
  TempDrive scratch;
  const std::string first = scratch.at("first"), second = scratch.at("second");
  const std::string link = scratch.at("drive");
  fixture::writeBoard(first, twoAreaBoard());
  fixture::writeBoard(second, oneFileBoard());
  std::filesystem::create_directory_symlink(first, link);
  std::filesystem::create_directory(scratch.at("pause"));
  const auto secondBefore = snapshotFiles(second);

  // The run is held at its first read of the user file; the link is pointed
  // at the second board then, in one rename, as a sysop's script would.
  std::thread retarget([&] {
    for (int i = 0; i < 3000 && !exists(scratch.at("pause/paused")); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::filesystem::create_directory_symlink(second, scratch.at("drive.new"));
    std::filesystem::rename(scratch.at("drive.new"), link);
    std::ofstream(scratch.at("pause/go")) << "go";
  });
  auto run = runTallyup(
      {.drive = link,
       .environment = {"LD_PRELOAD=" + preloadable(TALLYUP_PAUSE_IO),
                       "PAUSE_IO_SUFFIX=/brixuser.dat", "PAUSE_IO_DIR=" + scratch.at("pause"),
                       "ASAN_OPTIONS=verify_asan_link_order=0", "COMSPEC=" + fakeInterpreter(),
                       "FAKE_LOG=/dev/null"}});
  retarget.join();
  ASSERT_TRUE(exists(scratch.at("pause/paused"))) << "the run never read its user file";
  ASSERT_EQ(std::filesystem::read_symlink(link), second);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  const std::string graphics = first + "/vandor/english/graphics/";
  EXPECT_EQ(readFile(graphics + "tallyup.asc"), expectedAsciiBulletin(kTwoAreas));
  EXPECT_EQ(readFile(graphics + "tallyup.tqz"), expectedScreenScript(kTwoAreas));
  EXPECT_EQ(snapshotFiles(second), secondBefore) << "the second board is left as it was";
}

}  // namespace
