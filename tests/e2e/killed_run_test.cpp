// A run killed outright (SIGKILL) while it writes, or while its interpreter
// runs: what it finished stays new, the rest stays as it was, and nothing it
// leaves stops or spoils the next run.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/fake_interpreter.h"
#include "support/kill_at_write.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"

namespace {

using namespace testing_support;

// One area of two files; the users' counts decide the top three.
fixture::Board boardWith(const std::string& uploader, std::uint16_t downloads) {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 1000, 3}, {"TWO.ZIP", 2000, downloads}}}};
  b.users = {{"Reserved", 0, 0, 0}, {uploader, 12, 4, 2}, {"Bob Burns", 30, 1, 7}};
  return b;
}

BulletinValues valuesOf(const std::string& uploader, std::int64_t downloads) {
  return {uploader, "Bob Burns", "Bob Burns", "TWO.ZIP", 2, 2, " K", 3 + downloads, 0};
}

struct Bulletins {
  std::string ansi, ascii, script;
};

Bulletins readBulletins(const TempDrive& drive) {
  const std::string graphics = drive.at("vandor/english/graphics/");
  return {readFile(graphics + "tallyup.ans"), readFile(graphics + "tallyup.asc"),
          readFile(graphics + "tallyup.tqz")};
}

// Which bulletins hold which run's statistics.
void expectBulletins(const Bulletins& found, const BulletinValues& ansi,
                     const BulletinValues& ascii, const BulletinValues& script,
                     const std::string& what) {
  EXPECT_TRUE(endsWith(found.ansi, expectedAnsiFromNotice(ansi))) << what;
  EXPECT_EQ(found.ascii, expectedAsciiBulletin(ascii)) << what;
  EXPECT_EQ(found.script, expectedScreenScript(script)) << what;
}

TEST(KilledRun, KilledWhileWritingLeavesNothingThatStopsOrSpoilsTheNextRun) {
  const BulletinValues before = valuesOf("Ann Avery", 9), after = valuesOf("Cy Crane", 20);
  const struct {
    const char* pathPart;
    int nth;
    int finished;  // bulletins written whole before the kill
  } cases[] = {
      {"tallyup.ans.", 2, 0},  // within the ANSI bulletin, its first block written
      {"tallyup.asc.", 1, 1},
      {"tallyup.tqz.", 1, 2},
      {"tallyup.bat.", 1, 3},
  };
  for (const auto& c : cases) {
    TempDrive drive, scratch;
    fixture::writeBoard(drive.path(), boardWith("Ann Avery", 9));
    const std::vector<std::string> interpreter = {"COMSPEC=" + fakeInterpreter(),
                                                  "FAKE_LOG=" + scratch.at("earlier.log")};
    ASSERT_EQ(runTallyup({.drive = drive.path(), .environment = interpreter}).exitCode, 0);
    fixture::writeBoard(drive.path(), boardWith("Cy Crane", 20));
    const std::string graphics = drive.at("vandor/english/graphics");
    const std::string compiler = drive.at("vandor/qzdraw");

    auto killed = killAtWrite({.drive = drive.path()}, c.pathPart, c.nth);
    ASSERT_TRUE(killed.traced) << "the host refused to trace the run";
    ASSERT_TRUE(killed.killed) << c.pathPart << " ended with " << killed.exitCode;
    // Killed outright, it left its temporary behind; what it finished is new.
    EXPECT_EQ(namesIn(graphics).size() + namesIn(compiler).size(), 4u) << c.pathPart;
    expectBulletins(readBulletins(drive), c.finished > 0 ? after : before,
                    c.finished > 1 ? after : before, c.finished > 2 ? after : before, c.pathPart);

    const std::string log = scratch.at("interpreter.log");
    auto next = runTallyup({.drive = drive.path(),
                            .environment = {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=" + log},
                            .timeoutSeconds = 30});
    EXPECT_EQ(next.exitCode, 0) << c.pathPart;
    EXPECT_EQ(next.standardOutput, "") << c.pathPart;
    expectBulletins(readBulletins(drive), after, after, after, c.pathPart);
    EXPECT_EQ(namesIn(graphics),
              (std::set<std::string>{"tallyup.ans", "tallyup.asc", "tallyup.tqz"}))
        << c.pathPart;
    EXPECT_EQ(namesIn(compiler), std::set<std::string>{}) << c.pathPart;
    auto calls = readInterpreterLog(log);
    ASSERT_EQ(calls.size(), 2u) << c.pathPart;
    EXPECT_EQ(calls[0].batchHex, hexBytes(expectedBatchFile())) << c.pathPart;
  }
}

// The lock goes with its holder even while the interpreter it started lives
// on: the next run does not wait for that interpreter.
TEST(KilledRun, KilledDuringItsCompileTheNextRunGoesOnAtOnce) {
  TempDrive drive, scratch, waits;
  fixture::writeBoard(drive.path(), boardWith("Ann Avery", 9));
  const std::string firstLog = scratch.at("first.log"), nextLog = scratch.at("next.log");

  RunResult first;
  std::thread run([&] {
    first = runTallyup({.drive = drive.path(),
                        .environment = {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=" + firstLog,
                                        "FAKE_WAIT_DIR=" + waits.path()},
                        .timeoutSeconds = 30});
  });
  std::string pid;
  for (int i = 0; i < 400 && (pid.empty() || pid.back() != '\n'); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    pid = readFile(waits.at("ready"));
  }
  bool signalled = !pid.empty() && pid.back() == '\n' && kill(std::stoi(pid), SIGKILL) == 0;

  // The next run starts while the killed run's interpreter still waits.
  auto started = std::chrono::steady_clock::now();
  auto next = runTallyup({.drive = drive.path(),
                          .environment = {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=" + nextLog},
                          .timeoutSeconds = 30});
  auto took = std::chrono::steady_clock::now() - started;
  bool stillWaiting = !exists(waits.at("go"));
  fixture::writeFile(waits.at("go"), {});  // lets the first run's interpreter end
  run.join();
  ASSERT_TRUE(signalled) << "the fake interpreter never reported ready";
  EXPECT_EQ(first.signal, SIGKILL);
  EXPECT_TRUE(stillWaiting);
  auto firstCalls = readInterpreterLog(firstLog);
  ASSERT_EQ(firstCalls.size(), 1u);
  EXPECT_EQ(firstCalls[0].notes, std::vector<std::string>{"wait ended by go"})
      << "the killed run's interpreter was still running when the next run ended";

  EXPECT_EQ(next.exitCode, 0);
  EXPECT_LT(took, std::chrono::seconds(5))
      << "the next run waited for the killed one's interpreter";
  auto calls = readInterpreterLog(nextLog);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].batchHex, hexBytes(expectedBatchFile()));
  expectBulletins(readBulletins(drive), valuesOf("Ann Avery", 9), valuesOf("Ann Avery", 9),
                  valuesOf("Ann Avery", 9), "after the killed compile");
}

}  // namespace
