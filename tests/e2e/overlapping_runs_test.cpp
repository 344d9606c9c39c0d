// Runs that overlap on one board (several nodes' nightly events, a run by
// hand during one): each must end well, the bulletins a reader sees at any
// moment must be whole, each run's compile must find its own batch file, and
// nothing else may be left in the board's two folders.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"

namespace {

using namespace testing_support;

const BulletinValues kValues{"Ann Avery", "Bob Burns", "Bob Burns", "TWO.ZIP", 3, 3, " K", 13, 1};

// What a reader may find in each bulletin: nothing yet, or a whole bulletin.
struct BulletinCheck {
  std::string name;
  bool (*whole)(const std::string& bytes);
};

bool wholeAscii(const std::string& bytes) { return bytes == expectedAsciiBulletin(kValues); }
bool wholeScript(const std::string& bytes) { return bytes == expectedScreenScript(kValues); }
bool wholeAnsi(const std::string& bytes) {
  return endsWith(bytes, expectedAnsiFromNotice(kValues)) &&
         bytes.compare(0, 9, "\x1b[0;1;33m") == 0;
}

const BulletinCheck kBulletins[] = {
    {"tallyup.ans", wholeAnsi}, {"tallyup.asc", wholeAscii}, {"tallyup.tqz", wholeScript}};

// Reads the bulletins over and over until told to stop; counts the reads
// that found a bulletin neither absent nor whole.
struct Watcher {
  std::string graphics;
  std::atomic<bool> stop{false};
  int reads = 0;
  std::vector<std::string> partial;

  void watch() {
    while (!stop) {
      for (const auto& bulletin : kBulletins) {
        std::ifstream in(graphics + "/" + bulletin.name, std::ios::binary);
        if (!in) continue;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++reads;
        if (!bulletin.whole(bytes) && partial.size() < 5) {
          partial.push_back(bulletin.name + " of " + std::to_string(bytes.size()) + " bytes");
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

struct Overlap {
  int runsAtOnce;
  int rounds;
};

class OverlappingRuns : public ::testing::TestWithParam<Overlap> {};

TEST_P(OverlappingRuns, EveryRunEndsWellAndEveryBulletinReadIsWhole) {
  const Overlap overlap = GetParam();
  TempDrive drive, scratch;
  fixture::writeBoard(drive.path(), twoAreaBoard());
  const std::string graphics = drive.at("vandor/english/graphics");
  const std::string compiler = drive.at("vandor/qzdraw");
  const auto compilerBefore = namesIn(compiler);

  for (int round = 0; round < overlap.rounds; ++round) {
    Watcher watcher;
    watcher.graphics = graphics;
    std::thread watching([&] { watcher.watch(); });

    // Even rounds start every run at once (their bulletins overlap); odd
    // rounds start them 50 ms apart, so that each run's compile begins while
    // the one before it is still in its own.
    std::vector<RunResult> results(overlap.runsAtOnce);
    std::vector<std::string> logs;
    std::vector<std::thread> runs;
    for (int i = 0; i < overlap.runsAtOnce; ++i) {
      logs.push_back(scratch.at("round" + std::to_string(round) + "-run" + std::to_string(i)));
    }
    for (int i = 0; i < overlap.runsAtOnce; ++i) {
      runs.emplace_back([&, i] {
        if (round % 2 == 1) std::this_thread::sleep_for(std::chrono::milliseconds(50 * i));
        results[i] = runTallyup({.drive = drive.path(),
                                 .environment = {"COMSPEC=" + fakeInterpreter(),
                                                 "FAKE_LOG=" + logs[i], "FAKE_SLEEP=0.3"},
                                 .timeoutSeconds = 60});
      });
    }
    for (auto& run : runs) run.join();
    watcher.stop = true;
    watching.join();

    const std::string where = "round " + std::to_string(round);
    for (int i = 0; i < overlap.runsAtOnce; ++i) {
      const std::string which = where + ", run " + std::to_string(i);
      EXPECT_EQ(results[i].exitCode, 0) << which << ": " << results[i].standardOutput;
      EXPECT_EQ(results[i].standardOutput, "") << which;
      auto calls = readInterpreterLog(logs[i]);
      ASSERT_EQ(calls.size(), 2u) << which;
      EXPECT_EQ(calls[0].batchHex, hexBytes(expectedBatchFile()))
          << which << ": its interpreter did not find its batch file";
    }
    EXPECT_GT(watcher.reads, 0) << where;
    EXPECT_EQ(watcher.partial, std::vector<std::string>{}) << where;
    EXPECT_EQ(readFile(graphics + "/tallyup.asc"), expectedAsciiBulletin(kValues)) << where;
    EXPECT_EQ(readFile(graphics + "/tallyup.tqz"), expectedScreenScript(kValues)) << where;
    EXPECT_TRUE(wholeAnsi(readFile(graphics + "/tallyup.ans"))) << where;
    EXPECT_EQ(namesIn(graphics),
              (std::set<std::string>{"tallyup.ans", "tallyup.asc", "tallyup.tqz"}))
        << where;
    EXPECT_EQ(namesIn(compiler), compilerBefore) << where;
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(AtOnce, OverlappingRuns,
                         ::testing::Values(Overlap{2, 10}, Overlap{3, 6}, Overlap{6, 4}),
                         [](const auto& info) {
                           return std::to_string(info.param.runsAtOnce) + "Runs";
                         });

}  // namespace

namespace {

// A run that waits for another still answers the break key: it ends with
// 255 at once, having written nothing, and the other run ends well.
TEST(WaitingRun, TheBreakKeyEndsItWith255) {
  TempDrive drive, scratch, waits;
  fixture::writeBoard(drive.path(), twoAreaBoard());
  const std::string holderLog = scratch.at("holder.log"), waiterLog = scratch.at("waiter.log");

  RunResult holder;
  std::thread holding([&] {
    holder = runTallyup({.drive = drive.path(),
                         .environment = {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=" + holderLog,
                                         "FAKE_WAIT_DIR=" + waits.path()},
                         .timeoutSeconds = 30});
  });
  for (int i = 0; i < 400 && !exists(waits.at("ready")); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  const auto bulletinsOfHolder = snapshotFiles(drive.at("vandor/english/graphics"));

  std::atomic<int> waiterId{0};
  RunResult waiter;
  std::thread waiting([&] {
    waiter = runTallyup({.drive = drive.path(),
                         .environment = {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=" + waiterLog},
                         .startedProcess = &waiterId,
                         .timeoutSeconds = 30});
  });
  // Long enough to have read the board and reached the lock.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  bool signalled = waiterId != 0 && kill(waiterId, SIGINT) == 0;
  auto signalledAt = std::chrono::steady_clock::now();
  waiting.join();
  auto took = std::chrono::steady_clock::now() - signalledAt;
  bool holderStillWaiting = !exists(waits.at("go"));
  fixture::writeFile(waits.at("go"), {});
  holding.join();

  ASSERT_TRUE(exists(waits.at("ready"))) << "the holder's interpreter never started";
  ASSERT_TRUE(signalled);
  EXPECT_TRUE(holderStillWaiting);
  EXPECT_EQ(waiter.exitCode, 255);
  EXPECT_EQ(waiter.standardOutput, "");
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_FALSE(exists(waiterLog)) << "the waiting run reached its compile step";
  EXPECT_EQ(holder.exitCode, 0);
  EXPECT_EQ(snapshotFiles(drive.at("vandor/english/graphics")), bulletinsOfHolder);
  EXPECT_EQ(readFile(drive.at("vandor/english/graphics/tallyup.asc")),
            expectedAsciiBulletin(kValues));
}

}  // namespace
