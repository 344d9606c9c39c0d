/*
 * Checks the in-memory screen that console writes land in: cursor movement, wrapping, scrolling,
 * control bytes and attributes. A table drives most of it: each case opens a fresh console of its
 * own size and start attribute, runs its writes, then compares the cursor and a few chosen cells.
 * The console is shared state reached through free functions, so each test has to open it before
 * writing. Columns and rows count from 1.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/screen_rows.h"

using namespace console;

namespace {

using testing_support::screenRow;

struct Cell {
  int column, row;
  int glyph;  ///< code page 437 byte
  int attribute;
};

// Only the listed cells are compared, so a case has to name the blank cells that matter as well as
// the written ones.
struct WriteCase {
  const char* name;
  int columns, rows;
  std::uint8_t startAttribute;
  std::function<void()> ops;
  int cursorColumn, cursorRow;
  std::vector<Cell> cells;
};

// Passes the length explicitly, so a zero byte is written like the others.
void write(const std::string& bytes) {
  writeText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(ScreenModel, WritesFollowTheConsoleRules) {
  const WriteCase cases[] = {
      {"writing into the last column wraps at once",
       80,
       25,
       0x07,
       [] {
         moveTo(79, 1);
         write("abc");
       },
       2,
       2,
       {{79, 1, 'a', 7}, {80, 1, 'b', 7}, {1, 2, 'c', 7}}},
      {"a text filling a row then endLine leaves an empty row",
       80,
       25,
       0x07,
       [] {
         // The 80th x already wraps to row 2, so endLine moves on to row 3.
         write(std::string(80, 'x'));
         endLine();
       },
       1,
       3,
       {{80, 1, 'x', 7}, {1, 2, ' ', 7}, {80, 2, ' ', 7}}},
      {"a line end at the bottom row scrolls",
       10,
       3,
       0x07,
       [] {
         write("one");
         moveTo(1, 2);
         write("two");
         moveTo(1, 3);
         // The row scrolled in takes the current colour, so its blank at (1, 3) is expected in 12.
         setColour(12);
         write("three");
         endLine();
       },
       1,
       3,
       {{1, 1, 't', 7}, {2, 1, 'w', 7}, {1, 2, 't', 12}, {5, 2, 'e', 12}, {1, 3, ' ', 12}}},
      {"the last cell of the bottom row scrolls first",
       10,
       3,
       0x07,
       [] {
         write("top");
         moveTo(10, 3);
         // Filling (10, 3) wraps at once, which scrolls "top" away and leaves z on row 2.
         write("z");
       },
       1,
       3,
       {{1, 1, ' ', 7}, {10, 2, 'z', 7}, {1, 3, ' ', 7}}},
      {"13 returns, 10 feeds in the same column",
       80,
       25,
       0x07,
       [] {
         moveTo(5, 1);
         // The return puts c in column 1 and the cursor in column 2; the feed keeps that column,
         // so d lands at (2, 2).
         write("ab\rc\nd");
       },
       3,
       2,
       {{1, 1, 'c', 7}, {5, 1, 'a', 7}, {6, 1, 'b', 7}, {2, 2, 'd', 7}, {1, 2, ' ', 7}}},
      {"10 at the bottom row scrolls",
       10,
       3,
       0x07,
       [] {
         write("top");
         moveTo(4, 3);
         write("a\nb");
       },
       6,
       3,
       {{1, 1, ' ', 7}, {4, 2, 'a', 7}, {5, 3, 'b', 7}}},
      {"8 steps back erasing nothing, not past column 1",
       80,
       25,
       0x07,
       [] {
         write("ab\bc");
         moveTo(1, 2);
         // From column 2 the first step back reaches column 1 and the other two stay there, so x
         // replaces q.
         write("q\b\b\bx");
       },
       2,
       2,
       {{1, 1, 'a', 7}, {2, 1, 'c', 7}, {1, 2, 'x', 7}}},
      {"7 moves nothing; 0 and 27 are glyphs",
       80,
       25,
       0x07,
       [] {
         // The literal is split so that b is not read as another hex digit of \x1b, and the length
         // 5 keeps the zero byte from ending the string.
         write(
             std::string("a\a\0\x1b"
                         "b",
                         5));
       },
       5,
       1,
       {{1, 1, 'a', 7}, {2, 1, 0, 7}, {3, 1, 27, 7}, {4, 1, 'b', 7}}},
      {"setColour keeps the background and sets blinking above 15",
       80,
       25,
       0x17,
       [] {
         // Background 1 stays throughout. Colour 30 is 16 + 14, so the blink bit is added: 0x80 +
         // 0x10 + 0x0E = 0x9E.
         setColour(0);
         write("a");
         setColour(30);
         write("b");
         setColour(9);
         write("c");
       },
       4,
       1,
       {{1, 1, 'a', 0x10}, {2, 1, 'b', 0x9E}, {3, 1, 'c', 0x19}}},
      {"moveTo off the screen is ignored",
       80,
       25,
       0x07,
       [] {
         // Only this move counts; the four after it each miss the screen by one, so k lands here.
         moveTo(7, 3);
         moveTo(0, 1);
         moveTo(81, 1);
         moveTo(1, 0);
         moveTo(1, 26);
         write("k");
       },
       8,
       3,
       {{7, 3, 'k', 7}}},
      {"a blue background at start is kept by clearScreen and every write",
       10,
       3,
       0x97,
       [] {
         // The start attribute 0x97 loses its blink bit and becomes 0x17; colour 14 on that
         // background gives 0x1E.
         setColour(14);
         clearScreen();
         write("x");
         moveTo(1, 3);
         write("y");
         endLine();
       },
       1,
       3,
       {{1, 1, ' ', 0x1E},
        {2, 1, ' ', 0x1E},
        {10, 1, ' ', 0x1E},
        {1, 2, 'y', 0x1E},
        {1, 3, ' ', 0x1E}}},
      {"numbers in decimal with a leading minus",
       80,
       25,
       0x07,
       [] {
         writeNumber(-42);
         writeNumber(5);
         // This is 2 to the power 32, too large for 32 bits. Its ten digits follow "-42" and "5"
         // in columns 5 to 14, leaving the cursor in 15.
         writeNumber(4294967296);
       },
       15,
       1,
       {{1, 1, '-', 7}, {3, 1, '2', 7}, {4, 1, '5', 7}, {5, 1, '4', 7}, {14, 1, '6', 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening anew keeps the cursor, colour and cells of one case out of the next.
    openConsoleOn(c.columns, c.rows, c.startAttribute, Mirror::kNone);
    c.ops();
    EXPECT_EQ(screenModel().cursorColumn, c.cursorColumn);
    EXPECT_EQ(screenModel().cursorRow, c.cursorRow);
    for (const auto& cell : c.cells) {
      EXPECT_EQ(screenCell(cell.column, cell.row).glyph, cell.glyph)
          << "column " << cell.column << " row " << cell.row;
      EXPECT_EQ(screenCell(cell.column, cell.row).attribute, cell.attribute)
          << "column " << cell.column << " row " << cell.row;
    }
  }
}

TEST(ScreenModel, StartsBlankInTheStartAttributeWithoutBlinking) {
  openConsoleOn(80, 25, 0x97, Mirror::kNone);
  EXPECT_EQ(screenModel().attribute, 0x17);
  EXPECT_EQ(screenRow(25), std::string(80, ' '));
  EXPECT_EQ(screenCell(80, 25).attribute, 0x17);
}

TEST(ScreenModel, AnUntellableOrHugeSizeFallsBackOrIsCapped) {
  openConsoleOn(0, 0, 0x07, Mirror::kNone);
  EXPECT_EQ(screenModel().columns, 80);
  EXPECT_EQ(screenModel().rows, 25);
  openConsoleOn(100000, 100000, 0x07, Mirror::kNone);
  EXPECT_EQ(screenModel().columns, kMaxColumns);
  EXPECT_EQ(screenModel().rows, kMaxRows);
  // The corner is the furthest cell the capped size allows, so a and its wrap touch the model's
  // limits.
  moveTo(kMaxColumns, kMaxRows);
  writeText("ab");  // the bottom-right cell scrolls the largest screen too
  EXPECT_EQ(screenCell(kMaxColumns, kMaxRows - 1).glyph, 'a');
  EXPECT_EQ(screenCell(1, kMaxRows).glyph, 'b');
}

}  // namespace
