// A run ended or stopped from outside, as a person at a terminal sees it: the
// built binary in a real terminal (tmux), signalled during the scan, during a
// bulletin's write and while the command interpreter runs; and stopped with
// the suspend key, then continued.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "support/fake_interpreter.h"
#include "support/finished_screen.h"
#include "support/run_tallyup.h"
#include "support/staged_folder.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

constexpr char kGraphics[] = "vandor/english/graphics";
constexpr char kCompiler[] = "vandor/qzdraw";
constexpr char kBackInTheShell[] = "back in the shell";

fixture::Board sampleBoard() {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\big", {{"ONE.ZIP", 100, 3}}},
             {"\\vandor\\files\\games", {{"DOOM.ZIP", 3000, 30}}}};
  b.users = {{"Sysop", 1, 1, 1}, {"Alice Ames", 5, 1, 2}, {"Bob Bell", 9, 4, 0}};
  return b;
}

bool waitFor(const std::function<bool()>& condition, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

bool holdsTemporary(const std::string& folder) {
  for (const std::string& name : namesIn(folder)) {
    if (name.size() > 12 && name.substr(name.size() - 12) == ".tallyup-tmp") return true;
  }
  return false;
}

// Whether the process has a file open whose name ends with `suffix`.
bool hasOpen(int pid, const std::string& suffix) {
  std::error_code ignored;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
    std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
    if (target.size() >= suffix.size() &&
        target.compare(target.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
  }
  return false;
}

int numberIn(const std::string& path) {
  std::string text = readFile(path);
  return text.empty() ? -1 : std::stoi(text);
}

// tallyup with exactly this environment besides the drive, its standard
// output to a file, launched so that its pid is written down first.
std::string tallyupCommand(const TempDrive& drive, const TempDrive& scratch,
                           const std::string& environment) {
  return "env -i PATH=/usr/bin:/bin " + std::string(testing_support::kTodaysTerminal) +
         " TALLYUP_DRIVE=" + shellQuoted(drive.path()) + " " + environment + " " +
         shellQuoted(tallyupBinary()) + " > " + shellQuoted(scratch.at("stdout"));
}

// The preloaded shim that pauses the first read or write of a file whose
// name ends with `suffix` until scratch/pause/go exists.
std::string pausingAt(const TempDrive& scratch, const std::string& suffix) {
  std::filesystem::create_directory(scratch.at("pause"));
  return "LD_PRELOAD=" + preloadable(TALLYUP_PAUSE_IO) + " PAUSE_IO_SUFFIX=" + suffix +
         " PAUSE_IO_DIR=" + shellQuoted(scratch.at("pause")) +
         " ASAN_OPTIONS=verify_asan_link_order=0";
}

enum class Phase { kScan, kWrite, kInterpreter, kUserScan };

struct Ending {
  int signal;
  Phase phase;
};

class EndedFromOutside : public ::testing::TestWithParam<Ending> {};

// The terminal's modes before and after, read by the shell; the shell's own
// messages ("Terminated") kept off the screen, so that the first text after
// tallyup stands where tallyup left the cursor.
TEST_P(EndedFromOutside, GivesTheTerminalBackLeavesNoTemporaryAndEndsByTheSignal) {
  const Ending ending = GetParam();
  TempDrive drive, scratch;
  fixture::writeBoard(drive.path(), sampleBoard());
  ASSERT_EQ(runTallyup({.drive = drive.path()}).exitCode, 0);
  const auto earlierBulletins = snapshotFiles(drive.at(kGraphics));
  ASSERT_EQ(earlierBulletins.size(), 4u);  // with the board's lock

  std::string environment;
  if (ending.phase == Phase::kScan) {
    // A file list of billions of records that costs no disk: the scan is
    // busy with it when the signal comes.
    std::filesystem::resize_file(fixture::hostPath(drive.path(), "\\vandor\\files\\big.mdb"),
                                 85ull * 4'000'000'000ull);
  } else if (ending.phase == Phase::kWrite) {
    environment = pausingAt(scratch, ".tallyup-tmp");
  } else if (ending.phase == Phase::kUserScan) {
    // Billions of users that cost no disk: the user row changes on every
    // frame when the signal comes.
    std::filesystem::resize_file(
        fixture::hostPath(drive.path(), "\\vandor\\brixdata\\brixuser.dat"),
        548ull * 4'000'000'000ull);
  } else {
    std::filesystem::create_directory(scratch.at("wait"));
    environment = "COMSPEC=" + shellQuoted(fakeInterpreter()) +
                  " FAKE_LOG=" + shellQuoted(scratch.at("interpreter.log")) +
                  " FAKE_WAIT_DIR=" + shellQuoted(scratch.at("wait"));
  }
  TmuxPane pane("ulimit -c 0\nexec 2>" + shellQuoted(scratch.at("shell-errors")) + "\nstty -a > " +
                shellQuoted(scratch.at("modes-before")) +
                "\nsh -c 'echo $$ > \"$0\"; exec \"$@\"' " + shellQuoted(scratch.at("pid")) + " " +
                tallyupCommand(drive, scratch, environment) + "\necho $? > " +
                shellQuoted(scratch.at("status")) + "\nstty -a > " +
                shellQuoted(scratch.at("modes-after")) + "\nprintf '" + kBackInTheShell +
                "'\nexec sleep 600\n");

  ASSERT_TRUE(waitFor([&] { return numberIn(scratch.at("pid")) > 0; }, 30));
  const int pid = numberIn(scratch.at("pid"));
  if (ending.phase == Phase::kScan) {
    ASSERT_TRUE(waitFor([&] { return hasOpen(pid, "big.mdb"); }, 30)) << "the scan never began";
    // Its progress row is on the screen: from the next frame on nothing
    // changes, since the row is redrawn with the same path.
    ASSERT_TRUE(waitFor(
        [&] {
          auto rows = pane.rows();
          return rows.size() > 12 && rows[12].find("\\vandor\\files\\big") != std::string::npos;
        },
        30))
        << "the scan never showed its progress row";
  } else if (ending.phase == Phase::kUserScan) {
    ASSERT_TRUE(waitFor(
        [&] {
          auto rows = pane.rows();
          return rows.size() > 14 && rows[14].find("Searching User # ") != std::string::npos;
        },
        30))
        << "the user scan never showed its progress row";
  } else if (ending.phase == Phase::kWrite) {
    ASSERT_TRUE(waitFor([&] { return exists(scratch.at("pause/paused")); }, 30))
        << "no write paused";
    ASSERT_TRUE(holdsTemporary(drive.at(kGraphics))) << "the write is not to a temporary";
  } else {
    ASSERT_TRUE(TmuxPane::waitForFile(scratch.at("wait/ready"), 30)) << "no interpreter ran";
    EXPECT_EQ(numberIn(scratch.at("wait/ready")), pid) << "the interpreter is tallyup's child";
  }
  // Everything is drawn that will be: the scan is busy reading, the write and
  // the interpreter wait.
  const int restingColumn = pane.cursorColumn();
  const int restingRow = pane.cursorRow();
  ASSERT_EQ(kill(pid, ending.signal), 0);

  ASSERT_TRUE(TmuxPane::waitForFile(scratch.at("status"), 30)) << "tallyup did not end";
  EXPECT_EQ(numberIn(scratch.at("status")), 128 + ending.signal) << "not ended by the signal";
  EXPECT_EQ(readFile(scratch.at("stdout")), "");
  ASSERT_TRUE(TmuxPane::waitForFile(scratch.at("modes-after"), 10));
  const std::string modesBefore = readFile(scratch.at("modes-before"));
  EXPECT_NE(modesBefore.find(" echo "), std::string::npos) << modesBefore;
  EXPECT_EQ(readFile(scratch.at("modes-after")), modesBefore);

  EXPECT_EQ(snapshotFiles(drive.at(kGraphics)), earlierBulletins);
  EXPECT_FALSE(holdsTemporary(drive.at(kGraphics)));
  EXPECT_FALSE(holdsTemporary(drive.at(kCompiler)));

  // The shell's text starts where tallyup left the cursor, in the terminal's
  // own colours.
  ASSERT_TRUE(waitFor(
      [&] {
        auto rows = pane.rows();
        return rows.size() >= static_cast<std::size_t>(restingRow) &&
               rows[restingRow - 1].find(kBackInTheShell) != std::string::npos;
      },
      10));
  auto rows = pane.rows();
  EXPECT_EQ(rows[restingRow - 1].find(kBackInTheShell), static_cast<std::size_t>(restingColumn - 1))
      << rows[restingRow - 1];
  if (ending.phase == Phase::kUserScan) {
    // The row as the last frame had it, a whole index, and the cursor below.
    const std::string label = "   Searching User # ";
    ASSERT_EQ(rows[14].compare(0, label.size(), label), 0) << rows[14];
    const std::string index = rows[14].substr(label.size());
    EXPECT_FALSE(index.empty());
    EXPECT_EQ(index.find_first_not_of("0123456789"), std::string::npos) << rows[14];
    EXPECT_EQ(restingRow, 16);
    EXPECT_EQ(restingColumn, 1);
  }
  if (ending.phase == Phase::kInterpreter) {
    // Rendered before the wait: the model's cursor, below the phase message.
    EXPECT_EQ(rows[20], "   Compiling Tel-QZ Data....");
    EXPECT_EQ(restingRow, 22);
    EXPECT_EQ(restingColumn, 1);
  }
  auto cells = pane.cells();
  ASSERT_GE(cells[restingRow - 1].size(), restingColumn + std::string(kBackInTheShell).size() - 1);
  for (std::size_t at = 0; at < std::string(kBackInTheShell).size(); ++at) {
    const PaneCell& cell = cells[restingRow - 1][restingColumn - 1 + at];
    EXPECT_EQ(cell.foreground, -1) << at;
    EXPECT_EQ(cell.background, -1) << at;
    EXPECT_FALSE(cell.blink) << at;
  }

  if (ending.phase == Phase::kInterpreter) {
    // The interpreter is left to the signal's sender: it is still waiting.
    std::ofstream(scratch.at("wait/go")).put('\n');
    ASSERT_TRUE(waitFor(
        [&] {
          auto calls = readInterpreterLog(scratch.at("interpreter.log"));
          return !calls.empty() && !calls[0].notes.empty();
        },
        15));
    auto calls = readInterpreterLog(scratch.at("interpreter.log"));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].notes, std::vector<std::string>{"wait ended by go"});
  }
}

std::string endingName(const ::testing::TestParamInfo<Ending>& info) {
  const std::map<int, std::string> signals = {
      {SIGTERM, "Terminate"}, {SIGHUP, "HangUp"},     {SIGQUIT, "Quit"},
      {SIGUSR1, "User1"},     {SIGUSR2, "User2"},     {SIGALRM, "Alarm"},
      {SIGXCPU, "CpuLimit"},  {SIGPROF, "Profiling"}, {SIGIO, "InputOutput"},
      {SIGSYS, "BadCall"},    {SIGVTALRM, "Virtual"}, {SIGRTMIN + 1, "RealTime"}};
  const char* phases[] = {"DuringTheScan", "DuringAWrite", "WhileTheInterpreterRuns",
                          "DuringTheUserScan"};
  return signals.at(info.param.signal) + phases[static_cast<int>(info.param.phase)];
}

INSTANTIATE_TEST_SUITE_P(
    SignalByPhase, EndedFromOutside,
    ::testing::Values(Ending{SIGTERM, Phase::kScan}, Ending{SIGTERM, Phase::kWrite},
                      Ending{SIGTERM, Phase::kInterpreter}, Ending{SIGHUP, Phase::kScan},
                      Ending{SIGHUP, Phase::kWrite}, Ending{SIGHUP, Phase::kInterpreter},
                      Ending{SIGQUIT, Phase::kScan}, Ending{SIGQUIT, Phase::kWrite},
                      Ending{SIGQUIT, Phase::kInterpreter}, Ending{SIGTERM, Phase::kUserScan},
                      // Every other signal that ends a process by default.
                      Ending{SIGUSR1, Phase::kScan}, Ending{SIGUSR2, Phase::kWrite},
                      Ending{SIGALRM, Phase::kInterpreter}, Ending{SIGXCPU, Phase::kScan},
                      Ending{SIGPROF, Phase::kWrite}, Ending{SIGIO, Phase::kScan},
                      Ending{SIGSYS, Phase::kWrite}, Ending{SIGVTALRM, Phase::kUserScan},
                      Ending{SIGRTMIN + 1, Phase::kScan}),
    endingName);

// The suspend key during the scan (paused in its first file list), with a
// shell that does job control: stopped, the terminal echoes again and the
// shell writes over the screen; continued, the run redraws it and ends as it
// would have.
TEST(StoppedFromOutside, TheSuspendKeyGivesTheTerminalBackAndFgRedrawsTheScreen) {
  TempDrive drive, scratch;
  fixture::writeBoard(drive.path(), sampleBoard());
  TmuxPane pane("set -m\nexec 2>" + shellQuoted(scratch.at("shell-errors")) + "\nstty -a > " +
                shellQuoted(scratch.at("modes-before")) + "\n" +
                tallyupCommand(drive, scratch, pausingAt(scratch, ".mdb")) + "\necho $? > " +
                shellQuoted(scratch.at("stop-status")) + "\nstty -a > " +
                shellQuoted(scratch.at("modes-stopped")) +
                "\ni=0; while [ $i -lt 4 ]; do echo \"the shell writes over the screen $i\"; "
                "i=$((i+1)); done\nfg\necho $? > " +
                shellQuoted(scratch.at("status")) + "\nexec sleep 600\n");

  ASSERT_TRUE(waitFor([&] { return exists(scratch.at("pause/paused")); }, 30))
      << "the scan never began";
  pane.sendKey("C-z");
  ASSERT_TRUE(TmuxPane::waitForFile(scratch.at("modes-stopped"), 30)) << "tallyup did not stop";
  EXPECT_EQ(numberIn(scratch.at("stop-status")), 128 + SIGTSTP);
  const std::string modesBefore = readFile(scratch.at("modes-before"));
  EXPECT_NE(modesBefore.find(" echo "), std::string::npos) << modesBefore;
  EXPECT_EQ(readFile(scratch.at("modes-stopped")), modesBefore);
  ASSERT_TRUE(waitFor(
      [&] {
        for (const std::string& row : pane.rows()) {
          if (row.find("the shell writes over the screen 3") != std::string::npos) return true;
        }
        return false;
      },
      10));

  std::ofstream(scratch.at("pause/go")).put('\n');
  ASSERT_TRUE(TmuxPane::waitForFile(scratch.at("status"), 60)) << "tallyup did not end";
  EXPECT_EQ(numberIn(scratch.at("status")), 0);
  EXPECT_EQ(readFile(scratch.at("stdout")), "");
  auto rows = pane.rows();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[8], std::string(26, ' ') + "Copyright (c) 2026 The tallyup developers");
  const std::vector<std::string> expected = finishedRunRows("\\vandor\\files\\games", "2");
  for (std::size_t row = 12; row < 25; ++row) {
    EXPECT_EQ(rows[row], expected[row - 12]) << "row " << row + 1;
  }
  EXPECT_EQ(pane.cursorColumn(), 1);
  EXPECT_EQ(pane.cursorRow(), 22);
  EXPECT_EQ(snapshotFiles(drive.at(kGraphics)).size(), 4u);  // with the board's lock
}

}  // namespace
