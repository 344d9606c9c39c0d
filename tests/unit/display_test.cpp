/*
 * Checks the program's screens by drawing them on the console's in-memory model and reading back
 * glyphs, attributes, cursor, bells and scrolls. Each screen test first opens a console of a
 * chosen size and attribute, which also makes the display forget what it drew before. The banner
 * takes rows 1 to 12 and leaves the cursor on row 13; the path and user rows then go to fixed rows
 * 13 and 15, while the phase lines follow the cursor. Several tests repeat a call, because a
 * redraw of the same row must have the same effect as drawing it in full.
 */
#include "console/display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"
#include "core/copyright.h"
#include "support/model_state.h"
#include "support/screen_rows.h"

using namespace core;
using namespace console;

namespace {

using testing_support::screenRow;
using testing_support::screenRowTrimmed;

void showPath(const std::string& path) {
  showAreaProgress(reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), 0, 0);
}

std::string blanks(std::size_t count) { return std::string(count, ' '); }

TEST(Banner, RowsMeetTheArtTable) {
  // Here width is the last column that holds a glyph and leading is the number of blanks before
  // the first. The first row thus runs from column 5 to column 76.
  const struct {
    int width, leading, colour;
    std::set<std::string> characters;
  } art[] = {
      {76, 4, 9, {"▄"}},
      {77, 3, 9, {"▐", "▌", "█", "▄", "▓"}},
      {78, 3, 9, {"▐", "▌", "█", "▀", "▓"}},
      {77, 3, 9, {"▐", "▌", "█", "▄", "▀", "▒"}},
      {76, 3, 9, {"▐", "▌", "█", "▄", "▀", "▒"}},
      {78, 3, 1, {"▐", "▌", "█", "▄", "▀", "▒"}},
      {77, 3, 1, {"▐", "▌", "█", "▀", "░"}},
      {76, 4, 1, {"▀"}},
  };
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  showBanner();
  for (int row = 1; row <= 8; ++row) {
    SCOPED_TRACE(row);
    const auto& expected = art[row - 1];
    // Columns count from 1, so 0 can stand for "no glyph found yet".
    int first = 0, last = 0;
    std::set<std::string> seen;
    for (int column = 1; column <= 80; ++column) {
      std::string glyph = screenRow(row, column, column);
      // Blanks are skipped, so the attribute is checked just where a glyph stands.
      if (glyph == " ") continue;
      if (first == 0) first = column;
      last = column;
      seen.insert(glyph);
      EXPECT_EQ(screenCell(column, row).attribute, expected.colour) << column;
    }
    EXPECT_EQ(first - 1, expected.leading);
    EXPECT_EQ(last, expected.width);
    EXPECT_EQ(seen, expected.characters);
  }
  EXPECT_EQ(screenRowTrimmed(9), blanks(26) + kCopyrightNotice);
  // After 26 blanks the notice begins in column 27.
  EXPECT_EQ(screenCell(27, 9).attribute, 11);
  EXPECT_EQ(screenRowTrimmed(10), "");
  EXPECT_EQ(screenRowTrimmed(11), "");
  std::string rule;
  // The rule glyph takes several bytes in UTF-8, so the text is built by appending strings. With
  // four blanks before it, the rule covers columns 5 to 77.
  for (int i = 0; i < 73; ++i) rule += "─";
  EXPECT_EQ(screenRowTrimmed(12), blanks(4) + rule);
  EXPECT_EQ(screenCell(77, 12).attribute, 15);
  EXPECT_EQ(screenModel().cursorColumn, 1);
  EXPECT_EQ(screenModel().cursorRow, 13);
}

TEST(Banner, CopyrightNoticeIsOnePlainLineThatFitsRowNine) {
  std::string notice = kCopyrightNotice;
  ASSERT_FALSE(notice.empty());
  // The notice starts after 26 blanks, and 26 + 53 = 79, which keeps it short of the edge of an
  // 80-column row.
  EXPECT_LE(notice.size(), 53u);
  EXPECT_NE(notice.front(), ' ');
  EXPECT_NE(notice.back(), ' ');
  for (char c : notice) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
}

TEST(Banner, ClearsWhatWasOnTheScreenBefore) {
  openConsoleOn(80, 25, 0x17, Mirror::kNone);
  moveTo(1, 20);
  writeText("left over from the shell");
  showBanner();
  EXPECT_EQ(screenRowTrimmed(20), "");
  EXPECT_EQ(screenCell(1, 20).attribute, 0x17);
  // Attribute 0x19 is the art's colour 9 on background 1, taken from the 0x17 the console was
  // opened with.
  EXPECT_EQ(screenCell(5, 1).attribute, 0x19);  // the art keeps the blue background
}

TEST(Display, NormalRunScreenRowByRow) {
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  showBanner();
  showPath("\\vandor\\files\\uploads");
  showPath("\\vandor\\files\\uploads");
  showPath("\\vandor\\files\\games");
  // A path row leaves the cursor on row 14 and this call moves it to 15. The user row ends on 16,
  // and each phase then skips one row, which puts the three phases on rows 17, 19 and 21.
  endLine();
  for (int index = 1; index <= 12; ++index) showUserProgress(index, index);
  showPhase("   Compiling ANSI Data....");
  showPhase("   Compiling ASCII Data....");
  showPhase("   Compiling Tel-QZ Data....");

  const char* rows13to21[] = {"   Gathering data from: \\vandor\\files\\games",
                              "",
                              "   Searching User # 12",
                              "",
                              "   Compiling ANSI Data....",
                              "",
                              "   Compiling ASCII Data....",
                              "",
                              "   Compiling Tel-QZ Data...."};
  for (int row = 13; row <= 21; ++row) {
    EXPECT_EQ(screenRowTrimmed(row), rows13to21[row - 13]) << "row " << row;
  }
  for (int row = 22; row <= 25; ++row) EXPECT_EQ(screenRowTrimmed(row), "") << "row " << row;
  EXPECT_EQ(screenRowTrimmed(9), blanks(26) + kCopyrightNotice);
  // The last path has 19 characters and fills columns 25 to 43. Columns 44 to 50 are blanks with
  // attribute 0, which cover the tail of the longer path drawn before. Row 14 keeps the attribute
  // the screen was opened with.
  const struct {
    int column, row, attribute;
  } colours[] = {{4, 13, 9},  {24, 13, 9},  {25, 13, 15}, {43, 13, 15}, {44, 13, 0},
                 {50, 13, 0}, {4, 15, 9},   {21, 15, 15}, {22, 15, 15}, {4, 17, 14},
                 {4, 19, 14}, {28, 21, 14}, {1, 14, 7}};
  for (const auto& c : colours) {
    EXPECT_EQ(screenCell(c.column, c.row).attribute, c.attribute)
        << "column " << c.column << " row " << c.row;
  }
  EXPECT_EQ(screenModel().cursorColumn, 1);
  EXPECT_EQ(screenModel().cursorRow, 22);
}

TEST(Display, PhasesMoveUpWhenNoProgressRowWasDrawn) {
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  showBanner();
  // Without a path row the cursor goes from 13 to 14, so the first phase lands on row 15, two rows
  // higher than in a normal run.
  endLine();
  showPhase("   Compiling ANSI Data....");
  showPhase("   Compiling ASCII Data....");
  showPhase("   Compiling Tel-QZ Data....");
  EXPECT_EQ(screenRowTrimmed(15), "   Compiling ANSI Data....");
  EXPECT_EQ(screenRowTrimmed(17), "   Compiling ASCII Data....");
  EXPECT_EQ(screenRowTrimmed(19), "   Compiling Tel-QZ Data....");
  EXPECT_EQ(screenModel().cursorRow, 20);
}

TEST(Display, AShorterPathLeavesTheLongerOnesTailBeyondColumn50) {
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  showBanner();
  std::string longPath = "\\vandor\\files\\an-area-with-a-rather-long-name";  // 45 bytes
  showPath(longPath);
  showPath("\\x");
  EXPECT_EQ(screenRow(13, 25, 26), "\\x");
  // The new path takes columns 25 and 26, and blanks reach up to column 50 and no further.
  EXPECT_EQ(screenRow(13, 27, 50), blanks(24));
  EXPECT_EQ(screenCell(27, 13).attribute, 0x00);
  // The long path began in column 25, so its byte 26 stands in column 51, which is offset 50 of
  // the row's text.
  EXPECT_EQ(screenRowTrimmed(13).substr(50), longPath.substr(26));
  EXPECT_EQ(screenCell(51, 13).attribute, 15);
  EXPECT_EQ(screenModel().cursorRow, 14);
}

TEST(Display, APathOf56OrMoreWrapsToRow14) {
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  showBanner();
  std::string path = "\\" + std::string(55, 'p') + "tail";  // 60 bytes
  showPath(path);
  // Columns 25 to 80 hold 56 characters. The other four of the 60 go to row 14, and the line end
  // then moves the cursor to row 15.
  EXPECT_EQ(screenRow(13, 25, 80), path.substr(0, 56));
  EXPECT_EQ(screenRowTrimmed(14), "tail");
  EXPECT_EQ(screenModel().cursorColumn, 1);
  EXPECT_EQ(screenModel().cursorRow, 15);
}

TEST(Display, SamePathRedrawnAfterOtherWritesIsDrawnAgain) {
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  showBanner();
  showPath("\\vandor\\files\\one");
  showPath("\\vandor\\files\\one");
  // Something else writes over row 13: the same path must repair it.
  moveTo(30, 13);
  setColour(12);
  writeText("XXXX");
  // The path equals the one drawn last, but row 13 no longer shows it. Skipping the redraw on the
  // path alone would leave the XXXX standing.
  showPath("\\vandor\\files\\one");
  EXPECT_EQ(screenRowTrimmed(13), "   Gathering data from: \\vandor\\files\\one");
  EXPECT_EQ(screenCell(30, 13).attribute, 15);
  EXPECT_EQ(screenModel().cursorRow, 14);
  EXPECT_EQ(screenModel().cursorColumn, 1);
  // A new screen forgets the last row.
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  // No banner comes first here: the path finds row 13 by itself on an empty screen.
  showPath("\\vandor\\files\\one");
  EXPECT_EQ(screenRowTrimmed(13), "   Gathering data from: \\vandor\\files\\one");
}

TEST(Display, APathThatRingsOrScrollsActsOnEveryRedraw) {
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  showBanner();
  const std::uint64_t bellsBefore = screenModel().bells;
  // The last character is the bell byte, so three calls must ring three times. A repeated path may
  // not be skipped when drawing it does more than set cells.
  for (int i = 0; i < 3; ++i) showPath("\\bell\a");
  EXPECT_EQ(screenModel().bells - bellsBefore, 3u);
  // On a 13-row screen both line ends of row 13 scroll: every redraw moves
  // the screen up twice more.
  openConsoleOn(80, 13, 0x07, Mirror::kNone);
  for (std::uint64_t call = 1; call <= 3; ++call) {
    const std::uint64_t scrollsBefore = screenModel().scrolls;
    // This path is a backslash and the letter a, with no bell in it. What makes a redraw count
    // here is the scrolling at the bottom row.
    showPath("\\a");
    EXPECT_EQ(screenModel().scrolls, scrollsBefore + 2) << call;
  }
}

TEST(Display, UserIndexIsWrittenWithNothingAfterIt) {
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  showBanner();
  showUserProgress(5, 5);
  EXPECT_EQ(screenRowTrimmed(15), "   Searching User # 5");
  EXPECT_EQ(screenModel().cursorRow, 16);
  showUserProgress(40000, 40000);  // wider than 16 bits: the index is shown in full
  EXPECT_EQ(screenRowTrimmed(15), "   Searching User # 40000");
}

TEST(Display, UserRowsRedrawnOverAnUntouchedScreenEqualFullRedraws) {
  // The same rows drawn straight after one another, and with another console
  // call between them (which makes each one draw its label again).
  const std::int64_t indexes[] = {1, 9, 10, 99, 100, 5, 123456, 7, 9999999999};
  // On 15 rows the user row is the bottom one, so its line end scrolls. On 30 columns the
  // 20-character label and the ten digits of the last index fill the row exactly.
  const struct { int columns, rows; } screens[] = {{80, 25}, {40, 25}, {80, 15}, {30, 20}};
  for (const auto& size : screens) {
    std::vector<std::string> straight, interrupted;
    for (bool touch : {false, true}) {
      openConsoleOn(size.columns, size.rows, 0x17, Mirror::kNone);
      showBanner();
      for (std::int64_t index : indexes) {
        if (touch) moveTo(1, 1);
        // The model's state is kept after each index, so a difference that a later redraw would
        // hide is still caught.
        showUserProgress(index, index);
        (touch ? interrupted : straight).push_back(testing_support::modelState());
      }
    }
    EXPECT_EQ(straight, interrupted) << size.columns << " x " << size.rows;
  }
}

TEST(Display, MissingAreaListScreen) {
  openConsoleOn(80, 25, 0x07, Mirror::kNone);
  showBanner();
  auto started = std::chrono::steady_clock::now();
  showMissingAreaList();
  auto waited = std::chrono::steady_clock::now() - started;
  // Only the lower bound of the pause is checked, since a busy machine can make it longer.
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_EQ(screenRowTrimmed(13), "\\VANDOR\\BRIXDATA\\FILEBASE.DAT not found.");
  EXPECT_EQ(screenRowTrimmed(14), "");
  EXPECT_EQ(screenRowTrimmed(15), "Halting program... returning to DOS.");
  EXPECT_EQ(screenCell(1, 13).attribute, 12);
  // Column 36 holds the final full stop of the message, so the colour is checked to its end.
  EXPECT_EQ(screenCell(36, 15).attribute, 12);
  EXPECT_EQ(screenModel().cursorColumn, 1);
  EXPECT_EQ(screenModel().cursorRow, 16);
}

}  // namespace
