// The wait for the board's lock has a limit: a holder stopped in its compile
// step (SIGSTOP, a hung terminal) no longer holds every later run for ever.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "board/board_writer.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/staged_folder.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

// The lines of tallyup's own, without what the fake interpreter says.
std::string tallyupLines(const std::string& standardError) {
  std::string lines;
  std::size_t start = 0;
  while (start < standardError.size()) {
    std::size_t end = standardError.find('\n', start);
    end = end == std::string::npos ? standardError.size() : end + 1;
    if (standardError.compare(start, 9, "tallyup: ") == 0) {
      lines += standardError.substr(start, end - start);
    }
    start = end;
  }
  return lines;
}

// A run that holds the board's lock in its compile step, its interpreter
// waiting for a word; stopped or not, until the test lets it go.
struct Holder {
  TempDrive drive, scratch, waits;
  RunResult result;
  std::thread thread;
  int pid = 0;

  Holder() {
    fixture::writeBoard(drive.path(), oneFileBoard());
    thread = std::thread([this] {
      result = runTallyup(
          {.drive = drive.path(),
           .environment = {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=" + scratch.at("holder.log"),
                           "FAKE_WAIT_DIR=" + waits.path()},
           .timeoutSeconds = 60});
    });
    std::string ready;
    for (int i = 0; i < 400 && (ready.empty() || ready.back() != '\n'); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      ready = readFile(waits.at("ready"));
    }
    if (!ready.empty() && ready.back() == '\n') pid = std::stoi(ready);
  }
  ~Holder() {
    if (pid > 0) kill(pid, SIGCONT);
    fixture::writeFile(waits.at("go"), {});
    thread.join();
  }

  RunResult next(const std::string& limit) {
    std::vector<std::string> environment = {"COMSPEC=" + fakeInterpreter(),
                                            "FAKE_LOG=" + scratch.at("next.log")};
    if (!limit.empty()) environment.push_back("TALLYUP_LOCK_TIMEOUT=" + limit);
    return runTallyup({.drive = drive.path(), .environment = environment, .timeoutSeconds = 60});
  }

  std::string waitingLine() const {
    return "tallyup: waiting for another run on this board (" + drive.path() +
           "/vandor/english/graphics/tallyup.lck)\n";
  }
};

TEST(LockWait, AStoppedHolderEndsTheNextRunAtTheLimitWith32) {
  Holder holder;
  ASSERT_GT(holder.pid, 0) << "the fake interpreter never reported ready";
  ASSERT_EQ(kill(holder.pid, SIGSTOP), 0);
  const auto before = snapshotFiles(holder.drive.path());

  const auto started = Clock::now();
  auto next = holder.next("2");
  const auto took = Clock::now() - started;
  EXPECT_EQ(next.exitCode, 32);
  EXPECT_EQ(next.standardOutput, "Runtime error 032 at 0031:0001.\r\n");
  EXPECT_EQ(
      next.standardError,
      holder.waitingLine() + "tallyup: gave up waiting for another run on this board (" +
          holder.drive.path() +
          "/vandor/english/graphics/tallyup.lck) after 2 s (TALLYUP_LOCK_TIMEOUT); nothing written "
          "(DOS error 32)\n");
  EXPECT_GE(took, std::chrono::milliseconds(1900));
  EXPECT_LT(took, std::chrono::milliseconds(4000));
  EXPECT_EQ(snapshotFiles(holder.drive.path()), before) << "nothing written";
  EXPECT_TRUE(readInterpreterLog(holder.scratch.at("next.log")).empty());
}

TEST(LockWait, AContinuedHolderLetsTheNextRunGoOnAfterItsWait) {
  Holder holder;
  ASSERT_GT(holder.pid, 0) << "the fake interpreter never reported ready";
  ASSERT_EQ(kill(holder.pid, SIGSTOP), 0);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(holder.pid, SIGCONT);
    fixture::writeFile(holder.waits.at("go"), {});
  });
  const auto started = Clock::now();
  auto next = holder.next("");
  const auto took = Clock::now() - started;
  release.join();
  EXPECT_EQ(next.exitCode, 0);
  EXPECT_EQ(next.standardOutput, "");
  EXPECT_EQ(tallyupLines(next.standardError), holder.waitingLine());
  EXPECT_GE(took, std::chrono::milliseconds(1400)) << "it did not wait";
  EXPECT_EQ(readInterpreterLog(holder.scratch.at("next.log")).size(), 2u);
}

// A limit of 0 does not wait; one that is no whole number is the default,
// with a warning.
TEST(LockWait, TheLimitsValueIsReadAsWholeSeconds) {
  Holder holder;
  ASSERT_GT(holder.pid, 0) << "the fake interpreter never reported ready";
  const auto started = Clock::now();
  auto atOnce = holder.next("0");
  EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(1500));
  EXPECT_EQ(atOnce.exitCode, 32);
  EXPECT_EQ(atOnce.standardOutput, "Runtime error 032 at 0031:0001.\r\n");
  EXPECT_EQ(
      atOnce.standardError,
      "tallyup: gave up waiting for another run on this board (" + holder.drive.path() +
          "/vandor/english/graphics/tallyup.lck) after 0 s (TALLYUP_LOCK_TIMEOUT); nothing written "
          "(DOS error 32)\n");

  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    fixture::writeFile(holder.waits.at("go"), {});
  });
  auto defaulted = holder.next("2.5\x1b");
  release.join();
  EXPECT_EQ(defaulted.exitCode, 0);
  EXPECT_EQ(tallyupLines(defaulted.standardError),
            "tallyup: warning: TALLYUP_LOCK_TIMEOUT=2.5\\x1b is not a whole number of seconds: "
            "600 used\n" +
                holder.waitingLine());
}

// A graphics folder that its user may write but not read (mode 300) still
// serialises the runs: the second one waits for the first, here until its
// limit, where before it went on at once beside it.
TEST(LockWait, RunsOnAFolderThatCannotBeReadStillTakeTurns) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run tallyup as another user";
  // What the other user runs and works in, where that user can reach it.
  StagedFolder staged;
  const std::string program = staged.stage(tallyupBinary());
  const std::string interpreter = staged.stage(fakeInterpreter());
  TempDrive drive(staged.path()), scratch(staged.path()), waits(staged.path());
  fixture::writeBoard(drive.path(), oneFileBoard());
  for (const std::string& folder : {drive.path(), scratch.path(), waits.path()}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    }
    chmod(folder.c_str(), 0777);
  }
  chown(drive.at("vandor/english/graphics").c_str(), 65534, 65534);
  chmod(drive.at("vandor/english/graphics").c_str(), 0300);
  auto asNobody = [&](const std::string& log, std::vector<std::string> more) {
    RunOptions options{.drive = drive.path(),
                       .arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", program},
                       .environment = {"COMSPEC=" + interpreter, "FAKE_LOG=" + log},
                       .currentDirectory = staged.path(),
                       .program = "/usr/bin/setpriv",
                       .timeoutSeconds = 60};
    options.environment.insert(options.environment.end(), more.begin(), more.end());
    return options;
  };

  RunResult first;
  std::thread holder([&] {
    first = runTallyup(asNobody(scratch.at("first.log"), {"FAKE_WAIT_DIR=" + waits.path()}));
  });
  std::string ready;
  for (int i = 0; i < 400 && (ready.empty() || ready.back() != '\n'); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ready = readFile(waits.at("ready"));
  }
  auto second = runTallyup(asNobody(scratch.at("second.log"), {"TALLYUP_LOCK_TIMEOUT=1"}));
  fixture::writeFile(waits.at("go"), {});
  holder.join();
  ASSERT_FALSE(ready.empty()) << "the first run never reached its compile step";
  EXPECT_EQ(first.exitCode, 0) << first.standardOutput << first.standardError;
  EXPECT_EQ(second.exitCode, 32) << "the second run went on beside the first";
  EXPECT_EQ(second.standardOutput, "Runtime error 032 at 0031:0001.\r\n");
  EXPECT_TRUE(readInterpreterLog(scratch.at("second.log")).empty());
}

// A run whose standard error nobody reads any more (a full pipe) costs its
// lines, never its end or the board: it ends soon with its error, and a run
// started meanwhile does not wait for it.
TEST(LockWait, AFullPipeOnStandardErrorHoldsNeitherTheRunNorTheBoard) {
  TempDrive drive, scratch;
  fixture::writeBoard(drive.path(), oneFileBoard());
  const std::string ascii = drive.at("vandor/english/graphics/tallyup.asc");
  fixture::writeFile(ascii, {'o', 'l', 'd'});
  chmod(ascii.c_str(), 0444);  // the run fails at its create, with a line
  RunResult stuck;
  const auto started = Clock::now();
  std::thread failing([&] {
    stuck = runTallyup(
        {.drive = drive.path(),
         .environment = {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=" + scratch.at("stuck.log")},
         .timeoutSeconds = 20,
         .errorToFullPipe = true});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const auto nextStarted = Clock::now();
  RunResult next =
      runTallyup({.drive = drive.path(),
                  .environment = {"COMSPEC=" + fakeInterpreter(),
                                  "FAKE_LOG=" + scratch.at("next.log"), "TALLYUP_LOCK_TIMEOUT=5"},
                  .timeoutSeconds = 20});
  const auto nextTook = Clock::now() - nextStarted;
  failing.join();
  const auto stuckTook = Clock::now() - started;
  EXPECT_FALSE(stuck.timedOut) << "the run hung on its standard error";
  EXPECT_EQ(stuck.exitCode, 5);
  EXPECT_EQ(stuck.standardOutput, "Runtime error 005 at 0031:0001.\r\n");
  EXPECT_LT(stuckTook, std::chrono::milliseconds(3000));
  EXPECT_EQ(next.exitCode, 5) << "the next run failed otherwise than at the same bulletin";
  EXPECT_LT(nextTook, std::chrono::milliseconds(3000)) << "the next run waited for the board";
}

}  // namespace
