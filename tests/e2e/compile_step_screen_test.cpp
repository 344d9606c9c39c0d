// The compile step's phase message as a person sees it: tallyup in a real
// terminal (tmux), the pane captured by the fake interpreter at its first
// call, and again once tallyup has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

constexpr char kPhaseMessage[] = "   Compiling Tel-QZ Data....";

// tallyup (behind deny_chdir when its directory changes are to fail) with
// the fake interpreter, which captures this pane; its exit code written down
// and the pane kept open.
std::string paneScript(const TempDrive& drive, const TempDrive& scratch, bool denyChdir) {
  std::string program = shellQuoted(tallyupBinary());
  if (denyChdir) program = shellQuoted(TALLYUP_DENY_CHDIR) + " " + program;
  return "env -i PATH=/usr/bin:/bin " + std::string(testing_support::kTodaysTerminal) +
         " TALLYUP_DRIVE=" + shellQuoted(drive.path()) +
         " COMSPEC=" + shellQuoted(fakeInterpreter()) +
         " FAKE_LOG=" + shellQuoted(scratch.at("interpreter.log")) +
         " FAKE_TMUX_SOCKET=\"${TMUX%%,*}\" " + program + " > " +
         shellQuoted(scratch.at("stdout")) + "\necho $? > " + shellQuoted(scratch.at("status")) +
         "\nexec sleep 600\n";
}

bool hasRow(const std::vector<std::string>& rows, const std::string& row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

int exitStatus(const TempDrive& scratch) {
  EXPECT_TRUE(TmuxPane::waitForFile(scratch.at("status"), 60)) << "tallyup did not end";
  std::string status = readFile(scratch.at("status"));
  return status.empty() ? -1 : std::stoi(status);
}

TEST(CompileStepScreen, ThePhaseMessageIsShownBeforeTheFirstInterpreterRun) {
  TempDrive drive, scratch;
  fixture::writeBoard(drive.path(), oneFileBoard());
  TmuxPane pane(paneScript(drive, scratch, false));
  EXPECT_EQ(exitStatus(scratch), 0);
  auto atFirstCall =
      testing_support::splitLines(readFile(scratch.at("interpreter.log.pane")), "\n");
  EXPECT_TRUE(hasRow(atFirstCall, "   Compiling ASCII Data...."));
  EXPECT_TRUE(hasRow(atFirstCall, kPhaseMessage));
  // The run keeps echo off; the interpreter gets the terminal as it was.
  auto calls = readInterpreterLog(scratch.at("interpreter.log"));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].terminalEcho, "echo");
  EXPECT_EQ(calls[1].terminalEcho, "echo");
}

TEST(CompileStepScreen, AFailingDirectoryChangeShowsNoPhaseMessage) {
  TempDrive drive, scratch;
  fixture::writeBoard(drive.path(), oneFileBoard());
  TmuxPane pane(paneScript(drive, scratch, true));
  EXPECT_EQ(exitStatus(scratch), 5);
  EXPECT_EQ(readFile(scratch.at("stdout")), "Runtime error 005 at 0035:0001.\r\n");
  EXPECT_FALSE(exists(scratch.at("interpreter.log"))) << "no interpreter runs";
  auto rows = pane.rows();
  EXPECT_TRUE(hasRow(rows, "   Compiling ASCII Data....")) << "the earlier phase is on the screen";
  EXPECT_FALSE(hasRow(rows, kPhaseMessage));
}

}  // namespace
