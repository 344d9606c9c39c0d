// tallyup-dosbox in a real terminal (tmux): a run leaves the screen and the
// terminal's modes as they were, a refusal shows its one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosbox/dosbox_board.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

TEST(BridgeScreen, ARunChangesNeitherTheScreenNorTheTerminalModesAndARefusalShowsOneLine) {
  DosboxBoard b;
  std::string environment;
  for (const auto& entry : b.environment({"TALLYUP_DRIVE=" + b.drive()})) {
    environment += " " + shellQuoted(entry);
  }
  // Standard output and error stay on the terminal, so anything the bridge or
  // DOSBox sent would show.
  std::string script = "export" + environment + "\ncd " + shellQuoted(b.onDrive("vandor/qzdraw")) +
                       "\nstty -a > " + shellQuoted(b.outer.at("before")) + "\n" +
                       shellQuoted(bridgeBinary()) + " /C qzcomp run\necho \"ran $?\"\nstty -a > " +
                       shellQuoted(b.outer.at("after")) + "\ncd /\n" + shellQuoted(bridgeBinary()) +
                       " /C qzcomp\necho \"refused $?\" > " + shellQuoted(b.outer.at("status")) +
                       "\nexec sleep 600\n";
  TmuxPane pane(script, 200, 25);  // wide enough for the refusal's line
  ASSERT_TRUE(TmuxPane::waitForFile(b.outer.at("status"), 60)) << "the bridge did not end";
  std::vector<std::string> expected(25, "");
  expected[0] = "ran 0";
  expected[1] = "tallyup-dosbox: the current directory / is outside the drive folder " + b.drive();
  EXPECT_EQ(pane.rows(), expected);
  EXPECT_EQ(readFile(b.outer.at("status")), "refused 2\n");
  EXPECT_EQ(readFile(b.onDrive("QZTAIL.TXT")), " run\r");
  EXPECT_FALSE(readFile(b.outer.at("before")).empty());
  EXPECT_EQ(readFile(b.outer.at("after")), readFile(b.outer.at("before")));
  EXPECT_TRUE(b.leftInTmp().empty());
}

}  // namespace
