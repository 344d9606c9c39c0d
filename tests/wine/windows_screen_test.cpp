// tallyup.exe on wine's console inside a real terminal (tmux): wine keeps a
// console screen buffer and draws it on the terminal, so the rows a person
// sees are the cells the program wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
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

// A pane script: a screenful of the shell's output first (the banner must
// clear it), then `wineArguments` run by wine in the drive folder, so that the
// mapped drive is current, in the terminal's foreground (a break reaches it,
// the shell lives on), and its exit code noted.
//
// Exit code 49 is wine's cmd.exe saying it could not start the program (its
// 9009 cut to a byte); no run of tallyup ends with it. Wine's process start
// has been seen to fail so once, so the launch is tried up to three times
// and the attempts are noted; the banner clears whatever a failed attempt
// printed.
std::string paneScript(const WinePrefix& wine, const std::string& drive, const std::string& scratch,
                       const std::string& wineArguments) {
  std::string environment;
  for (const auto& entry : wine.environment()) environment += shellQuoted(entry) + " ";
  return "trap : INT\n"
         "i=0; while [ $i -lt 30 ]; do echo \"shell output line $i\"; i=$((i+1)); done\n"
         "cd " +
         shellQuoted(drive) +
         "\nattempt=0\n"
         "while :; do\n"
         "  attempt=$((attempt+1))\n"
         "  env -i LANG=C.UTF-8 TERM=xterm-256color " +
         environment + "timeout --foreground 300 wine " + wineArguments +
         "\n"
         "  status=$?\n"
         "  [ $status -eq 49 ] && [ $attempt -lt 3 ] || break\n"
         "  sleep 1\n"
         "done\n"
         "echo $attempt > " +
         shellQuoted(scratch + "/attempts") + "\necho $status > " +
         shellQuoted(scratch + "/status") + "\nexec sleep 600\n";
}

// Tells the log when the launch needed more than one attempt.
void noteLaunchAttempts(const std::string& scratch) {
  std::string attempts = readFile(scratch + "/attempts");
  if (attempts != "1\n")
    std::cerr << "note: the launch through cmd.exe took attempts: " << attempts;
}

// The program started through wine's cmd.exe after `color 1F` has painted the
// console white on blue, its standard output to T:\stdout.txt.
std::string afterColour(const WinePrefix& wine) {
  return "cmd /c " +
         shellQuoted(std::string("color 1F & ") + wine.programPath() + " > T:\\stdout.txt");
}

TEST(WindowsScreen, NormalRunOnTheConsoleKeepsTheBackgroundFoundAtStart) {
  const WinePrefix& wine = WinePrefix::shared();
  ASSERT_TRUE(wine.ready()) << wine.problem();
  TempDrive drive, scratch;
  wine.mapDrive('t', drive.path());
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\uploads", {{"ONE.ZIP", 100, 3}, {"TWO.ZIP", 200, 9}}},
             {"\\vandor\\files\\games", {{"DOOM.ZIP", 3000, 30}}}};
  b.users = {{"Sysop", 1, 1, 1}, {"Alice Ames", 5, 1, 2}, {"Bob Bell", 9, 4, 0}};
  fixture::writeBoard(drive.path(), b);

  TmuxPane pane(paneScript(wine, drive.path(), scratch.path(), afterColour(wine)));
  ASSERT_TRUE(TmuxPane::waitForFile(scratch.path() + "/status", 150)) << "tallyup did not end";
  noteLaunchAttempts(scratch.path());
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

  EXPECT_EQ(pane.cursorColumn(), 1);
  EXPECT_EQ(pane.cursorRow(), 22);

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

// Ctrl-C on wine's console reaches the control handler: the run ends with
// 255 after the next progress write and writes no bulletin.
TEST(WindowsScreen, BreakDuringTheScanEndsWith255) {
  const WinePrefix& wine = WinePrefix::shared();
  ASSERT_TRUE(wine.ready()) << wine.problem();
  TempDrive drive, scratch;
  wine.mapDrive('t', drive.path());
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\big", {{"ONE.ZIP", 1, 1}}}};
  b.users = {{"Sysop", 1, 1, 1}, {"Alice Ames", 5, 1, 2}};
  fixture::writeBoard(drive.path(), b);
  // A long file list that costs no disk: the scan is still drawing its
  // progress row when the key arrives (40 million records, a second or more
  // even at the reads' full speed under wine).
  std::filesystem::resize_file(fixture::hostPath(drive.path(), "\\vandor\\files\\big.mdb"),
                               85ull * 40'000'000);

  TmuxPane pane(paneScript(
      wine, drive.path(), scratch.path(),
      shellQuoted(wine.programPath()) + " > " + shellQuoted(scratch.path() + "/stdout")));
  bool drawing = false;
  for (int tries = 0; tries < 1500 && !drawing; ++tries) {
    auto rows = pane.rows();
    drawing = rows.size() > 12 && rows[12].find("Gathering data from:") != std::string::npos;
    if (!drawing) usleep(20000);
  }
  ASSERT_TRUE(drawing) << "the scan never showed its progress row";
  pane.sendKey("C-c");
  ASSERT_TRUE(TmuxPane::waitForFile(scratch.path() + "/status", 60)) << "the break was not seen";
  EXPECT_EQ(readFile(scratch.path() + "/status"), "255\n");
  EXPECT_EQ(readFile(scratch.path() + "/stdout"), "");
  auto rows = pane.rows();
  ASSERT_GE(rows.size(), 14u);
  // "^C" follows the progress row (wine's terminal adds an echo of its own).
  bool caret = false;
  for (std::size_t row = 12; row <= 13; ++row) {
    caret = caret || rows[row].find("^C") != std::string::npos;
  }
  EXPECT_TRUE(caret) << rows[12] << "\n" << rows[13];
  for (const char* name : {"tallyup.ans", "tallyup.asc", "tallyup.tqz"}) {
    EXPECT_FALSE(testing_support::exists(
        fixture::hostPath(drive.path(), std::string("\\vandor\\english\\graphics\\") + name)))
        << name;
  }
}

}  // namespace
