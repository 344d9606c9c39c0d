/*
 * Checks the last step of a run, in which tallyup starts the program named by COMSPEC twice in
 * vandor/qzdraw: first to run tallyup.bat, then to delete it. Each test writes a board to a
 * temporary drive, runs the real binary and compares its exit code and output, the calls logged by
 * a fake interpreter and whether the batch file is still there. An interpreter that cannot be
 * started still gives exit code 0, while a missing compiler's directory or a failed return to the
 * starting directory ends in a runtime error.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

// The redirection is part of the argument list: no shell stands between tallyup and the
// interpreter, which receives ">" and "nul" as plain words.
const std::vector<std::string> kRunBatch = {"/C", "tallyup.bat", ">", "nul"};
const std::vector<std::string> kDeleteBatch = {"/C", "del", "tallyup.bat", ">", "nul"};

// A drive with a board, and a scratch folder beside it for the fake's log.
struct BoardAndLog {
  TempDrive drive;
  TempDrive scratch;
  BoardAndLog() { fixture::writeBoard(drive.path(), oneFileBoard()); }
  std::string batch() const { return drive.at("vandor/qzdraw/tallyup.bat"); }
  std::string log() const { return scratch.at("interpreter.log"); }
  std::vector<std::string> fakeEnvironment() const {
    // Both entries are needed: the first makes tallyup start the fake, the second tells the fake
    // where to log. A test that wants no usable interpreter passes only FAKE_LOG, so that an
    // unexpected start would still show.
    return {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=" + log()};
  }
};

TEST(CompileStep, RunsTheBatchFileThenDeletesItInTheCompilersDirectory) {
  BoardAndLog s;
  // A longer batch file left by an earlier run is replaced whole.
  fixture::writeFile(s.batch(), fixture::Bytes(300, 'x'));

  auto result = runTallyup(
      {.drive = s.drive.path(), .environment = s.fakeEnvironment(), .timeoutSeconds = 30});

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "");
  auto calls = readInterpreterLog(s.log());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].arguments, kRunBatch);
  EXPECT_EQ(calls[1].arguments, kDeleteBatch);
  for (const auto& call : calls) {
    EXPECT_EQ(call.directory, s.drive.at("vandor/qzdraw"));
    // Holds for both calls, so the batch file is still complete when the deleting call starts. Hex
    // makes the comparison exact to the byte, line ends included.
    EXPECT_EQ(call.batchHex, hexBytes(expectedBatchFile()));
  }
  EXPECT_FALSE(exists(s.batch()));
}

// Environment names are case-sensitive, so the lower-case entry does not count, although it holds
// the path of a working interpreter. "/" exists but cannot be executed.
TEST(CompileStep, WithoutAUsableInterpreterTheRunEndsWellAndTheBatchFileStays) {
  const struct {
    const char* what;
    std::vector<std::string> environment;
  } cases[] = {
      {"absent", {}},
      {"empty", {"COMSPEC="}},
      {"stored in lower case", {"comspec=" + fakeInterpreter()}},
      {"a missing program", {"COMSPEC=/nonexistent/interpreter"}},
      {"a directory", {"COMSPEC=/"}},
  };
  for (const auto& c : cases) {
    BoardAndLog s;
    auto environment = c.environment;
    environment.push_back("FAKE_LOG=" + s.log());
    auto result =
        runTallyup({.drive = s.drive.path(), .environment = environment, .timeoutSeconds = 30});
    EXPECT_EQ(result.exitCode, 0) << c.what;
    EXPECT_EQ(result.standardOutput, "") << c.what;
    EXPECT_EQ(result.standardError, "") << c.what;
    EXPECT_EQ(readFile(s.batch()), expectedBatchFile()) << c.what;
    EXPECT_FALSE(exists(s.log())) << c.what;
  }
}

// A COMSPEC of 256 characters is not cut to the 255 that would name another
// program: the step takes it as one that cannot be started. The same path
// without its last character runs.
TEST(CompileStep, AComspecLongerThan255CharactersIsNeverCutIntoAnotherProgram) {
  TempDrive programs;
  // Sizes the folder name so that the whole path has 255 characters. "/x/fake" counts one
  // character for the folder, and the + 1 gives it back: with a 20-character temporary path the
  // padding is 255 - 20 - 7 + 1 = 229, and 20 + 1 + 229 + 5 = 255. The temporary path may have at
  // most 248 characters.
  std::string padding(255 - programs.path().size() - std::string("/x/fake").size() + 1, 'p');
  const std::string fake255 = programs.at(padding + "/fake");
  ASSERT_EQ(fake255.size(), 255u);
  std::filesystem::create_directory(programs.at(padding));
  std::filesystem::create_symlink(fakeInterpreter(), fake255);

  for (bool tooLong : {true, false}) {
    BoardAndLog s;
    const std::string comspec = tooLong ? fake255 + "x" : fake255;
    auto result = runTallyup({.drive = s.drive.path(),
                              .environment = {"COMSPEC=" + comspec, "FAKE_LOG=" + s.log()},
                              .timeoutSeconds = 30});
    EXPECT_EQ(result.exitCode, 0) << comspec.size();
    EXPECT_EQ(result.standardOutput, "") << comspec.size();
    EXPECT_EQ(readInterpreterLog(s.log()).size(), tooLong ? 0u : 2u) << comspec.size();
    // The batch file stays exactly when no interpreter could be started to delete it.
    EXPECT_EQ(exists(s.batch()), tooLong) << comspec.size();
  }
}

TEST(CompileStep, AMissingCompilerDirectoryEndsTheRunAtTheBatchFilesCreate) {
  // Only the fake's settings and log are used from here; the run gets the second drive, whose
  // board has no compiler's directory.
  BoardAndLog s;
  fixture::Board b = oneFileBoard();
  b.hasCompilerDirectory = false;
  TempDrive drive;
  fixture::writeBoard(drive.path(), b);

  auto result =
      runTallyup({.drive = drive.path(), .environment = s.fakeEnvironment(), .timeoutSeconds = 30});

  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.standardOutput, "Runtime error 003 at 0031:0001.\r\n");
  EXPECT_FALSE(exists(drive.at("vandor/qzdraw")));
  EXPECT_FALSE(exists(s.log()));
}

TEST(CompileStep, ARestoreThatFailsEndsTheRunAfterBothCalls) {
  BoardAndLog s;
  std::string start = s.scratch.at("start");
  std::filesystem::create_directory(start);
  auto environment = s.fakeEnvironment();
  // Has the fake remove the directory tallyup was started in, so the change back to it after the
  // calls fails with error 3.
  environment.push_back("FAKE_REMOVE_DIR=" + start);

  auto result = runTallyup({.drive = s.drive.path(),
                            .environment = environment,
                            .currentDirectory = start,
                            .timeoutSeconds = 30});

  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.standardOutput, "Runtime error 003 at 0035:0002.\r\n");
  EXPECT_EQ(readInterpreterLog(s.log()).size(), 2u);
  EXPECT_FALSE(exists(start));
  EXPECT_FALSE(exists(s.batch()));
}

TEST(CompileStep, AFullRunOfTheSampleBoardEndsWithBothInterpreterCalls) {
  TempDrive drive, scratch;
  ASSERT_EQ(std::system(("'" TALLYUP_SAMPLE_BOARD "' '" + drive.path() + "'").c_str()), 0);
  const std::string log = scratch.at("interpreter.log");

  auto result = runTallyup({.drive = drive.path(),
                            .environment = {"COMSPEC=" + fakeInterpreter(), "FAKE_LOG=" + log},
                            .timeoutSeconds = 60});

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "");
  auto calls = readInterpreterLog(log);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].arguments, kRunBatch);
  EXPECT_EQ(calls[0].batchHex, hexBytes(expectedBatchFile()));
  EXPECT_EQ(calls[1].arguments, kDeleteBatch);
  EXPECT_FALSE(exists(drive.at("vandor/qzdraw/tallyup.bat")));
  EXPECT_TRUE(snapshotFiles(drive.at("vandor/qzdraw")).empty());
  auto bulletins = snapshotFiles(drive.at("vandor/english/graphics"));
  // Exactly three, so a lock or temporary file left behind would fail here.
  EXPECT_EQ(bulletins.size(), 3u);
  for (const char* name : {"tallyup.ans", "tallyup.asc", "tallyup.tqz"}) {
    // Indexing the map with a missing name adds an empty text, so an absent bulletin fails just
    // like an empty one.
    EXPECT_FALSE(bulletins[name].empty()) << name;
  }
}

// The break key while the interpreter runs is the interpreter's: the child
// dies of it, tallyup ignores it, goes on with the second call and ends well.
TEST(CompileStep, AnInterruptDuringTheInterpreterStopsOnlyTheInterpreter) {
  BoardAndLog s;
  auto environment = s.fakeEnvironment();
  environment.push_back("FAKE_WAIT_DIR=" + s.scratch.path());

  RunResult result;
  // runTallyup returns only when the run is over, so it needs a thread of its own while this one
  // sends the signal. `result` may be read only after the join.
  std::thread run([&] {
    result =
        runTallyup({.drive = s.drive.path(), .environment = environment, .timeoutSeconds = 30});
  });
  std::string ready = s.scratch.at("ready");
  std::string pid;
  // Waits up to 400 × 50 ms = 20 s, which is less than the run's own limit of 30 s.
  for (int i = 0; i < 400 && pid.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pid = readFile(ready);
  }
  // readFile may catch the pid half-written: wait for its line end.
  for (int i = 0; i < 40 && !pid.empty() && pid.back() != '\n'; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pid = readFile(ready);
  }
  // A negative number signals the whole process group, as the break key does in a terminal. The
  // line end is tested first because a pid cut short, 12 out of 1234, would name another group.
  bool signalled = !pid.empty() && pid.back() == '\n' && kill(-std::stoi(pid), SIGINT) == 0;
  // Joined before the ASSERT, which returns from the test on failure: destroying a thread that is
  // still joinable ends the whole test program.
  run.join();
  ASSERT_TRUE(signalled) << "the fake interpreter never reported ready";

  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "");
  auto calls = readInterpreterLog(s.log());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].notes, std::vector<std::string>{}) << "the first call was not interrupted";
  EXPECT_EQ(calls[1].arguments, kDeleteBatch);
  EXPECT_FALSE(exists(s.batch()));
}

}  // namespace
