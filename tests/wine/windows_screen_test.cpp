// tallyup.exe on wine's console inside a real terminal (tmux): wine keeps a
// console screen buffer and draws it on the terminal, so the rows a person
// sees are the cells the program wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/temp_drive.h"
#include "support/tmux_pane.h"
#include "wine/wine_prefix.h"

namespace {

using testing_support::readFile;
using testing_support::shellQuoted;
using testing_support::TempDrive;
using testing_support::TmuxPane;
using testing_support::WinePrefix;

std::string repeated(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// A screenful of the shell's output first (the banner must clear it), then
// the program started through wine's cmd.exe after `color 1F` has painted the
// console white on blue, its standard output to T:\stdout.txt, the exit code
// noted.
std::string paneScript(const WinePrefix& wine, const std::string& drive,
                       const std::string& scratch) {
  std::string environment;
  for (const auto& entry : wine.environment()) environment += shellQuoted(entry) + " ";
  const std::string command = std::string("color 1F & ") + wine.programPath() + " > T:\\stdout.txt";
  return "i=0; while [ $i -lt 30 ]; do echo \"shell output line $i\"; i=$((i+1)); done\n"
         "cd " +
         shellQuoted(drive) + "\nenv -i LANG=C.UTF-8 TERM=xterm-256color " + environment +
         "timeout 120 wine cmd /c " + shellQuoted(command) + "\necho $? > " +
         shellQuoted(scratch + "/status") + "\nexec sleep 600\n";
}

TEST(WindowsScreen, NormalRunOnTheConsoleKeepsTheBackgroundFoundAtStart) {
  const WinePrefix& wine = WinePrefix::shared();
  ASSERT_TRUE(wine.ready()) << wine.problem();
  TempDrive drive, scratch;
  wine.mapDrive('t', drive.path());
  board::Board b;
  b.areas = {{"\\vandor\\files\\uploads", {{"ONE.ZIP", 100, 3}, {"TWO.ZIP", 200, 9}}},
             {"\\vandor\\files\\games", {{"DOOM.ZIP", 3000, 30}}}};
  b.users = {{"Sysop", 1, 1, 1}, {"Alice Ames", 5, 1, 2}, {"Bob Bell", 9, 4, 0}};
  board::writeBoard(drive.path(), b);

  TmuxPane pane(paneScript(wine, drive.path(), scratch.path()));
  ASSERT_TRUE(TmuxPane::waitForFile(scratch.path() + "/status", 150)) << "tallyup did not end";
  EXPECT_EQ(readFile(scratch.path() + "/status"), "0\n");
  EXPECT_TRUE(testing_support::exists(drive.at("stdout.txt")));
  EXPECT_EQ(readFile(drive.at("stdout.txt")), "");

  auto rows = pane.rows();
  ASSERT_GE(rows.size(), 22u);
  const int leading[] = {4, 3, 3, 3, 3, 3, 3, 4};
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(rows[row].find_first_not_of(' '), static_cast<std::size_t>(leading[row])) << row;
  }
  EXPECT_EQ(rows[0], "    " + repeated("▄", 72));
  EXPECT_EQ(rows[7], "    " + repeated("▀", 72));
  EXPECT_EQ(rows[8], std::string(26, ' ') + "Copyright (c) 2026 The tallyup developers");
  EXPECT_EQ(rows[11], "    " + repeated("─", 73));
  const std::vector<std::string> expected = {"", "",
                                             "", "   Gathering data from: \\vandor\\files\\games",
                                             "", "   Searching User # 2",
                                             "", "   Compiling ANSI Data....",
                                             "", "   Compiling ASCII Data....",
                                             "", "   Compiling Tel-QZ Data...."};
  for (std::size_t row = 9; row < 21; ++row) {
    if (row == 11) continue;
    EXPECT_EQ(rows[row], expected[row - 9]) << "row " << row + 1;
  }

  // Every cell keeps the blue background found under the cursor at start,
  // the blanks that clearScreen left included. (A blank's foreground is not
  // shown, and tmux drops the blanks that end a row.)
  auto cells = pane.cells();
  const struct {
    int column, row, foreground;
  } colours[] = {
      {5, 1, 94},    // light blue art
      {5, 8, 34},    // blue art
      {27, 9, 96},   // light cyan copyright
      {5, 12, 97},   // white separator
      {4, 13, 94},   // "Gathering data from: "
      {25, 13, 97},  // the path
      {21, 15, 97},  // the user index
      {4, 17, 93},   // yellow phase text
      {2, 13, -1},   // cleared in the start attribute
  };
  for (const auto& c : colours) {
    ASSERT_GE(cells.size(), static_cast<std::size_t>(c.row));
    const auto& row = cells[c.row - 1];
    ASSERT_GE(row.size(), static_cast<std::size_t>(c.column)) << "row " << c.row;
    if (c.foreground >= 0) {
      EXPECT_EQ(row[c.column - 1].foreground, c.foreground) << c.column << "," << c.row;
    }
    EXPECT_EQ(row[c.column - 1].background, 44) << c.column << "," << c.row;
  }
}

}  // namespace
