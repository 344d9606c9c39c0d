// A bulletin that must be written in place (it has another hard link, or its
// folder is one tallyup may not create in) is never left cut short by a
// signal that ends the run: whatever write the signal meets, the file is the
// old one or the whole new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/kill_at_write.h"
#include "support/staged_folder.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

constexpr int kNobody = 65534;
const char kOld[] = "last night's bulletin\r\n";

fixture::Board smallBoard() {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 1000, 3}, {"TWO.ZIP", 2000, 9}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Ann Avery", 12, 4, 2}, {"Bob Burns", 30, 1, 7}};
  return b;
}

const BulletinValues kValues{"Ann Avery", "Bob Burns", "Bob Burns", "TWO.ZIP", 2, 2, " K", 12, 0};

// Old bytes written into the file itself, so its other links still meet it.
void putOld(const std::string& path) {
  fixture::writeFile(path, fixture::Bytes(kOld, kOld + sizeof kOld - 1));
}

// Sends each ending signal at each of the bulletin's writes in turn, until a
// run gets to its end before that write; checks the file after each.
void expectNeverCut(const std::string& bulletin, int asUser, const RunOptions& options) {
  const std::string expected = expectedAsciiBulletin(kValues);
  for (int signal : {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPROF, SIGIO, SIGSYS,
                     SIGRTMIN + 2}) {
    int signalled = 0;
    for (int nth = 1; nth <= 64; ++nth) {
      putOld(bulletin);
      KilledRun run = killAtWrite(options, "tallyup.asc", nth, signal, asUser);
      ASSERT_TRUE(run.traced) << "the host refused the tracing";
      const std::string now = readFile(bulletin);
      EXPECT_TRUE(now == kOld || now == expected)
          << "signal " << signal << " at write " << nth << ": " << now.size() << " bytes";
      if (!run.killed) {
        EXPECT_EQ(run.exitCode, 0) << "signal " << signal;
        EXPECT_EQ(now, expected);
        break;
      }
      EXPECT_EQ(run.endSignal, signal) << "it ends by the signal, once the write is done";
      ++signalled;
    }
    EXPECT_GT(signalled, 0) << "no write of the bulletin was met";
  }
}

// Makes each of the bulletin's writes fail in turn, with each error a disk
// gives; the run fails, and the file holds its old bytes.
void expectOldAfterEveryFailedWrite(const TempDrive& drive, const std::string& bulletin) {
  for (int error : {EIO, ENOSPC, EDQUOT}) {
    int failed = 0;
    for (int nth = 1; nth <= 64; ++nth) {
      putOld(bulletin);
      KilledRun run = failAtWrite({.drive = drive.path()}, "tallyup.asc", nth, error);
      if (!run.traced) GTEST_SKIP() << "no write can be made to fail on this host";
      if (!run.killed) break;
      ++failed;
      EXPECT_NE(run.exitCode, 0) << "error " << error << " at write " << nth;
      EXPECT_EQ(readFile(bulletin), kOld) << "error " << error << " at write " << nth;
    }
    EXPECT_GT(failed, 0) << "no write of the bulletin was met";
  }
}

TEST(InPlaceSignals, AHardLinkedBulletinIsTheOldOrTheWholeNewOne) {
  TempDrive drive;
  fixture::writeBoard(drive.path(), smallBoard());
  const std::string bulletin = drive.at("vandor/english/graphics/tallyup.asc");
  putOld(bulletin);
  ASSERT_EQ(link(bulletin.c_str(), drive.at("elsewhere.asc").c_str()), 0);
  expectNeverCut(bulletin, -1, {.drive = drive.path()});
  EXPECT_EQ(readFile(drive.at("elsewhere.asc")), readFile(bulletin)) << "still one file";
  expectOldAfterEveryFailedWrite(drive, bulletin);
}

TEST(InPlaceSignals, ABulletinInAFolderNoNewFileMayBeMadeInIsTheOldOrTheWholeNewOne) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run tallyup as another user";
  // The program and the drive where the other user can reach them.
  StagedFolder staged;
  TempDrive drive(staged.path());
  fixture::writeBoard(drive.path(), smallBoard());
  const std::string graphics = drive.at("vandor/english/graphics");
  const std::string bulletin = graphics + "/tallyup.asc";
  putOld(bulletin);
  putOld(graphics + "/tallyup.ans");
  putOld(graphics + "/tallyup.tqz");
  // Everything open to the other user but the graphics folder, which is
  // root's own: its bulletins can be written, but nothing made beside them.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.path())) {
    chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
  }
  chmod(drive.path().c_str(), 0755);
  chmod(graphics.c_str(), 0755);
  // The board's lock, made once by root for the board's group.
  fixture::writeFile(graphics + "/tallyup.lck", {});
  chown((graphics + "/tallyup.lck").c_str(), 0, kNobody);
  chmod((graphics + "/tallyup.lck").c_str(), 0440);
  expectNeverCut(bulletin, kNobody,
                 {.drive = drive.path(),
                  .currentDirectory = staged.path(),
                  .program = staged.stage(tallyupBinary())});
}

}  // namespace
