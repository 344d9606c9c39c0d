// The display as a person sees it: the built binary run in a real terminal
// (tmux), the screen read back row by row and cell by cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/finished_screen.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"
#include "support/tmux_pane.h"

namespace {

using testing_support::finishedRunRows;
using testing_support::readFile;
using testing_support::shellQuoted;
using testing_support::TempDrive;
using testing_support::TmuxPane;

constexpr char kCopyright[] = "Copyright (c) 2026 The tallyup developers";

// A pane script: a screenful of the shell's own output first (so a banner that
// did not clear would show), then tallyup with standard output to a file, its
// exit code written down, and the pane kept open for reading.
std::string paneScript(const std::string& drive, const std::string& scratch) {
  return "trap : INT\n"
         "i=0; while [ $i -lt 30 ]; do echo \"shell output line $i that the banner clears\"; "
         "i=$((i+1)); done\n"
         "env -i " +
         std::string(testing_support::kTodaysTerminal) + " TALLYUP_DRIVE=" + shellQuoted(drive) +
         " " + shellQuoted(testing_support::tallyupBinary()) + " > " +
         shellQuoted(scratch + "/stdout") + "\n" + "echo $? > " + shellQuoted(scratch + "/status") +
         "\nexec sleep 600\n";
}

int exitStatus(const std::string& scratch) {
  EXPECT_TRUE(TmuxPane::waitForFile(scratch + "/status", 60)) << "tallyup did not end";
  std::string status = readFile(scratch + "/status");
  return status.empty() ? -1 : std::stoi(status);
}

std::string repeated(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// Long record files that cost no disk: sparse, every record zeros (a file of
// no downloads, a user of no calls), so they add rows of progress but no titles.
void lengthen(const std::string& drive, const std::string& dosPath, std::uint64_t bytes) {
  std::filesystem::resize_file(fixture::hostPath(drive, dosPath), bytes);
}

// Waits until the pane's row (counted from 0) shows `text`.
bool waitForRowText(const TmuxPane& pane, std::size_t row, const std::string& text) {
  for (int tries = 0; tries < 500; ++tries) {
    auto rows = pane.rows();
    if (rows.size() > row && rows[row].find(text) != std::string::npos) return true;
    usleep(20000);
  }
  return false;
}

// How often "^C" stands on the screen, and the column and row (from 1) of the
// last one. The rows it is looked for on hold ASCII only, so a byte is a column.
struct CaretC {
  int found = 0, column = 0, row = 0;
};
CaretC findCaretC(const std::vector<std::string>& rows) {
  CaretC caret;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t at = rows[row].find("^C"); at != std::string::npos;
         at = rows[row].find("^C", at + 1)) {
      ++caret.found;
      caret.row = static_cast<int>(row) + 1;
      caret.column = static_cast<int>(at) + 1;
    }
  }
  return caret;
}

// The banner rows the art table asks for: widths and leading blanks.
void expectBannerRows(const std::vector<std::string>& rows) {
  const int leading[] = {4, 3, 3, 3, 3, 3, 3, 4};
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(rows[row].find_first_not_of(' '), static_cast<std::size_t>(leading[row])) << row;
  }
  EXPECT_EQ(rows[0], "    " + repeated("▄", 72));
  EXPECT_EQ(rows[7], "    " + repeated("▀", 72));
  EXPECT_EQ(rows[8], std::string(26, ' ') + kCopyright);
  EXPECT_EQ(rows[9], "");
  EXPECT_EQ(rows[10], "");
  EXPECT_EQ(rows[11], "    " + repeated("─", 73));
}

// The whole screen a full run leaves: the banner, the rows below it, and the
// cursor at column 1 of row 22.
void expectFinishedScreen(const TmuxPane& pane, const std::string& lastArea,
                          const std::string& lastUser) {
  auto rows = pane.rows();
  ASSERT_GE(rows.size(), 25u);
  expectBannerRows(rows);
  const std::vector<std::string> expected = finishedRunRows(lastArea, lastUser);
  for (std::size_t row = 12; row < 25; ++row) {
    EXPECT_EQ(rows[row], expected[row - 12]) << "row " << row + 1;
  }
  EXPECT_EQ(pane.cursorColumn(), 1);
  EXPECT_EQ(pane.cursorRow(), 22);
}

TEST(Screen, NormalRunInATerminal) {
  TempDrive drive, scratch;
  fixture::writeBoard(drive.path(), testing_support::threeAreaBoard());

  TmuxPane pane(paneScript(drive.path(), scratch.path()));
  ASSERT_EQ(exitStatus(scratch.path()), 0);
  expectFinishedScreen(pane, "\\vandor\\files\\games", "3");
  EXPECT_EQ(readFile(scratch.path() + "/stdout"), "");

  // Colours of a few cells: foreground and the explicit black background.
  auto cells = pane.cells();
  const struct {
    int column, row, foreground, background;
  } colours[] = {
      {5, 1, 94, 40},    // light blue art
      {5, 8, 34, 40},    // blue art
      {27, 9, 96, 40},   // light cyan copyright
      {5, 12, 97, 40},   // white separator
      {4, 13, 94, 40},   // "Gathering data from: "
      {25, 13, 97, 40},  // the path
      {21, 15, 97, 40},  // the user index
      {4, 17, 93, 40},   // yellow phase text
  };
  for (const auto& c : colours) {
    ASSERT_GE(cells.size(), static_cast<std::size_t>(c.row));
    const auto& row = cells[c.row - 1];
    ASSERT_GE(row.size(), static_cast<std::size_t>(c.column)) << "row " << c.row;
    EXPECT_EQ(row[c.column - 1].foreground, c.foreground) << c.column << "," << c.row;
    EXPECT_EQ(row[c.column - 1].background, c.background) << c.column << "," << c.row;
  }
}

TEST(Screen, MissingAreaListInATerminal) {
  TempDrive drive, scratch;
  fixture::Board b;
  b.hasAreaList = false;
  fixture::writeBoard(drive.path(), b);

  TmuxPane pane(paneScript(drive.path(), scratch.path()));
  ASSERT_EQ(exitStatus(scratch.path()), 1);
  auto rows = pane.rows();
  ASSERT_GE(rows.size(), 25u);
  expectBannerRows(rows);
  EXPECT_EQ(rows[12], "\\VANDOR\\BRIXDATA\\FILEBASE.DAT not found.");
  EXPECT_EQ(rows[13], "");
  EXPECT_EQ(rows[14], "Halting program... returning to DOS.");
  for (std::size_t row = 15; row < 25; ++row) EXPECT_EQ(rows[row], "") << row + 1;
  EXPECT_EQ(pane.cursorColumn(), 1);
  EXPECT_EQ(pane.cursorRow(), 16);
  auto cells = pane.cells();
  ASSERT_GE(cells.size(), 15u);
  ASSERT_FALSE(cells[14].empty());
  EXPECT_EQ(cells[12][0].foreground, 91);  // light red
  EXPECT_EQ(cells[14][0].foreground, 91);
  EXPECT_EQ(readFile(scratch.path() + "/stdout"), "");
}

TEST(Screen, BreakDuringTheScanEndsWith255AndOneCaretC) {
  TempDrive drive, scratch;
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\big", {{"ONE.ZIP", 1, 1}}}};
  b.users = {{"Sysop", 1, 1, 1}, {"Alice Ames", 5, 1, 2}};
  fixture::writeBoard(drive.path(), b);
  // A long file list that costs no disk: the scan is still drawing its
  // progress row when the key arrives.
  lengthen(drive.path(), "\\vandor\\files\\big.mdb", 85ull * 50'000'000);

  TmuxPane pane(paneScript(drive.path(), scratch.path()));
  ASSERT_TRUE(waitForRowText(pane, 12, "Gathering data from:"))
      << "the scan never showed its progress row";
  pane.sendKey("C-c");
  ASSERT_EQ(exitStatus(scratch.path()), 255);

  auto rows = pane.rows();
  ASSERT_GE(rows.size(), 25u);
  auto [found, caretColumn, caretRow] = findCaretC(rows);
  ASSERT_EQ(found, 1);
  // "^C" stands where one of the progress row's writes left the cursor: after
  // the blanking (column 51), its line end (row 14), the label (column 25) or
  // the path (column 43); the line end that follows it leaves the cursor below.
  const std::string path = "\\vandor\\files\\big";
  const std::vector<std::pair<int, int>> ends = {
      {51, 13}, {1, 14}, {25, 13}, {25 + static_cast<int>(path.size()), 13}};
  EXPECT_NE(std::find(ends.begin(), ends.end(), std::make_pair(caretColumn, caretRow)), ends.end())
      << caretColumn << "," << caretRow;
  EXPECT_EQ(pane.cursorColumn(), 1);
  EXPECT_EQ(pane.cursorRow(), caretRow + 1);
  EXPECT_EQ(readFile(scratch.path() + "/stdout"), "");
  for (const char* name : {"tallyup.ans", "tallyup.asc", "tallyup.tqz"}) {
    EXPECT_FALSE(testing_support::exists(
        fixture::hostPath(drive.path(), std::string("\\vandor\\english\\graphics\\") + name)))
        << name;
  }
}

}  // namespace

namespace {

TEST(Screen, AFailedRunReportsAtTheCursorAndShowsNoPhaseText) {
  TempDrive drive, scratch;
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\uploads", {{"ONE.ZIP", 100, 3}}}};
  b.users = {{"Sysop", 1, 1, 1}, {"Alice Ames", 5, 1, 2}, {"Bob Bell", 9, 4, 0}};
  b.hasGraphicsDirectory = false;
  fixture::writeBoard(drive.path(), b);

  // Standard output is the terminal here, so the report lands on the screen.
  TmuxPane pane("trap : INT\nclear\nenv -i " + std::string(testing_support::kTodaysTerminal) +
                " TALLYUP_DRIVE=" + shellQuoted(drive.path()) + " " +
                shellQuoted(testing_support::tallyupBinary()) + "\necho $? > " +
                shellQuoted(scratch.path() + "/status") + "\nexec sleep 600\n");
  ASSERT_EQ(exitStatus(scratch.path()), 3);
  auto rows = pane.rows();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[12], "   Gathering data from: \\vandor\\files\\uploads");
  EXPECT_EQ(rows[13], "");
  EXPECT_EQ(rows[14], "   Searching User # 2");
  // The console left its cursor at column 1 of row 16: the report starts there.
  EXPECT_EQ(rows[15], "Runtime error 003 at 0031:0001.");
  for (std::size_t row = 16; row < 25; ++row) EXPECT_EQ(rows[row], "") << "row " << row + 1;
  EXPECT_EQ(pane.cursorRow(), 17);
  EXPECT_EQ(pane.cursorColumn(), 1);
}

TEST(Screen, ARunOverManyRecordsEndsWithTheExactFinalScreen) {
  TempDrive drive, scratch;
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\uploads", {{"ONE.ZIP", 100, 3}, {"TWO.ZIP", 200, 9}}},
             {"\\vandor\\files\\games", {{"DOOM.ZIP", 3000, 30}}}};
  b.users = {
      {"Sysop", 1, 1, 1}, {"Alice Ames", 5, 1, 2}, {"Bob Bell", 9, 4, 0}, {"Cy Cole", 2, 0, 7}};
  fixture::writeBoard(drive.path(), b);
  // The terminal is sent frames while the rows change, not every row: the
  // last frame must still leave the screen exactly as the model ends.
  lengthen(drive.path(), "\\vandor\\files\\uploads.mdb", 85ull * 1'000'000);
  lengthen(drive.path(), "\\vandor\\files\\games.mdb", 85ull * 1'000'000);
  lengthen(drive.path(), "\\vandor\\brixdata\\brixuser.dat", 548ull * 2'000'000);

  TmuxPane pane(paneScript(drive.path(), scratch.path()));
  ASSERT_EQ(exitStatus(scratch.path()), 0);
  expectFinishedScreen(pane, "\\vandor\\files\\games", "1999999");
}

TEST(Screen, BreakDuringTheUserScanShowsCaretCAtTheModelsCursorOnTheModelsRow) {
  TempDrive drive, scratch;
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\uploads", {{"ONE.ZIP", 100, 3}}}};
  b.users = {{"Sysop", 1, 1, 1}, {"Alice Ames", 5, 1, 2}};
  fixture::writeBoard(drive.path(), b);
  lengthen(drive.path(), "\\vandor\\brixdata\\brixuser.dat", 548ull * 50'000'000);

  TmuxPane pane(paneScript(drive.path(), scratch.path()));
  ASSERT_TRUE(waitForRowText(pane, 14, "Searching User #"))
      << "the user scan never showed its progress row";
  pane.sendKey("C-c");
  ASSERT_EQ(exitStatus(scratch.path()), 255);

  auto rows = pane.rows();
  ASSERT_GE(rows.size(), 25u);
  auto [found, caretColumn, caretRow] = findCaretC(rows);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(rows[12], "   Gathering data from: \\vandor\\files\\uploads");
  // The row as the model has it when the break is noticed, after one of the
  // progress row's writes: the label (the index before it still there, "^C"
  // over its first digits), the index ("^C" right after its last digit), or
  // the line end ("^C" alone on the row below, the whole index above it).
  const std::string label = "   Searching User # ";
  ASSERT_EQ(rows[14].compare(0, label.size(), label), 0) << rows[14];
  const std::string rest = rows[14].substr(label.size());
  const std::size_t digits = rest.find_first_not_of("0123456789");
  const std::string index = rest.substr(0, digits);
  if (caretRow == 16) {
    EXPECT_EQ(caretColumn, 1);
    EXPECT_EQ(rows[15], "^C");
    EXPECT_EQ(digits, std::string::npos) << rows[14];
  } else {
    ASSERT_EQ(caretRow, 15) << caretColumn;
    if (caretColumn == 21) {
      EXPECT_EQ(rest.find_first_not_of("0123456789", 2), std::string::npos) << rows[14];
      EXPECT_GT(rest.size(), 2u) << "the index drawn before " << rows[14];
    } else {
      EXPECT_FALSE(index.empty()) << rows[14];
      EXPECT_EQ(caretColumn, 21 + static_cast<int>(index.size())) << rows[14];
      EXPECT_EQ(rest.substr(index.size()), "^C") << rows[14];
    }
  }
  if (caretRow == 16) {
    EXPECT_FALSE(index.empty()) << rows[14];
  }
  EXPECT_EQ(pane.cursorColumn(), 1);
  EXPECT_EQ(pane.cursorRow(), caretRow + 1);
}

}  // namespace
