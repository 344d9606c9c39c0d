// The renderer on its own, over a host screen that records what it is
// handed: which runs of cells, clears, bells and cursor places reach the host,
// whatever the host then makes of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/renderer.h"
#include "platform/platform.h"

using namespace console;

namespace {

std::vector<std::string> handed;

// What the recording host screen answers to takeScreenLost and
// takeWindowResized next (no resize while the columns are 0).
bool screenLost = false;
int resizedTo[2] = {0, 0};

std::string hex(std::uint8_t attribute) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", attribute);
  return text;
}

ScreenModel model;

// The clock the renderer reads, set by the tests.
std::uint64_t clockNow = 0;

// A model of `columns` x `rows` blanks in light grey, nothing to send.
void resetModel(int columns, int rows) {
  std::memset(&model, 0, sizeof model);
  model.columns = columns;
  model.rows = rows;
  model.cursorColumn = 1;
  model.cursorRow = 1;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) model.cells[row][column] = {' ', 0x07};
  }
}

// Writes text at a column and row (from 0) and marks that span changed.
void put(int column, int row, const std::string& text, std::uint8_t attribute = 0x07) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    model.cells[row][column + at] = {static_cast<std::uint8_t>(text[at]), attribute};
  }
  model.changedFrom[row] = column;
  model.changedTo[row] = column + static_cast<int>(text.size());
}

std::vector<std::string> render() {
  handed.clear();
  renderChanges(model);
  return handed;
}

using Calls = std::vector<std::string>;

TEST(RendererCells, TheFirstClearThenTheChangedRunsThenBellsCursorAndFlush) {
  startRenderer(Mirror::kHostScreen, 80, 25);
  resetModel(10, 3);
  model.clearPending = true;
  model.clearAttribute = 0x17;
  put(0, 0, "ab", 0x1E);
  put(3, 2, "xyz", 0x9F);
  model.bellsPending = 2;
  model.cursorColumn = 7;
  model.cursorRow = 3;
  EXPECT_EQ(render(), (Calls{"clear 17", "cells 0,0 ab 1E1E", "cells 3,2 xyz 9F9F9F", "bell",
                             "bell", "cursor 6,2", "flush"}));
  EXPECT_FALSE(model.clearPending);
  EXPECT_EQ(model.bellsPending, 0);
  for (int row = 0; row < 3; ++row) EXPECT_GE(model.changedFrom[row], model.changedTo[row]);
  // Nothing changed since: only the cursor and the flush.
  EXPECT_EQ(render(), (Calls{"cursor 6,2", "flush"}));
}

TEST(RendererCells, CellsAlreadyShownAreSkippedAndSplitTheRun) {
  startRenderer(Mirror::kHostScreen, 80, 25);
  resetModel(10, 2);
  model.clearPending = true;
  model.clearAttribute = 0x07;
  put(0, 1, "abcdef");
  render();
  put(0, 1, "aXcdYf");
  EXPECT_EQ(render(), (Calls{"cells 1,1 X 07", "cells 4,1 Y 07", "cursor 0,0", "flush"}));
  put(2, 1, "cd", 0x0C);  // the same glyphs in another colour
  EXPECT_EQ(render(), (Calls{"cells 2,1 cd 0C0C", "cursor 0,0", "flush"}));
  put(0, 0, "  ");  // blanks as cleared: already shown
  EXPECT_EQ(render(), (Calls{"cursor 0,0", "flush"}));
}

TEST(RendererCells, BeforeAnyClearEveryChangedCellIsHandedOn) {
  startRenderer(Mirror::kHostScreen, 80, 25);
  resetModel(10, 2);
  put(2, 0, "  a");  // the screen's cells are not known yet, blanks included
  EXPECT_EQ(render(), (Calls{"cells 2,0   a 070707", "cursor 0,0", "flush"}));
}

TEST(RendererCells, AScreenTheHostLostIsDrawnWholeOnceThenOnlyChangesAgain) {
  startRenderer(Mirror::kHostScreen, 80, 25);
  resetModel(4, 2);
  model.clearPending = true;
  model.clearAttribute = 0x07;
  put(0, 0, "ab", 0x1E);
  model.cursorColumn = 3;
  render();
  screenLost = true;  // stopped and continued: the shell wrote over the screen
  EXPECT_EQ(render(),
            (Calls{"cells 0,0 ab   1E1E0707", "cells 0,1      07070707", "cursor 2,0", "flush"}));
  // Known again: an unchanged redraw sends nothing, a change only itself.
  put(0, 0, "ab", 0x1E);
  EXPECT_EQ(render(), (Calls{"cursor 2,0", "flush"}));
  put(1, 1, "z");
  EXPECT_EQ(render(), (Calls{"cells 1,1 z 07", "cursor 2,0", "flush"}));
}

TEST(RendererCells, WithoutAScreenNothingIsHandedOnAndTheChangesAreForgotten) {
  startRenderer(Mirror::kNone, 80, 25);
  resetModel(10, 2);
  model.clearPending = true;
  put(0, 0, "ab");
  model.bellsPending = 1;
  EXPECT_EQ(render(), Calls{});
  EXPECT_FALSE(model.clearPending);
  EXPECT_EQ(model.bellsPending, 0);
  EXPECT_GE(model.changedFrom[0], model.changedTo[0]);
  handed.clear();
  finishRenderer(model);
  EXPECT_EQ(handed, Calls{});
}

TEST(RendererCells, FinishClosesTheScreenOnceAndHandsOnNothingAfter) {
  startRenderer(Mirror::kHostScreen, 80, 25);
  resetModel(10, 2);
  handed.clear();
  finishRenderer(model);
  EXPECT_EQ(handed, Calls{"close"});
  put(0, 0, "ab");
  EXPECT_EQ(render(), Calls{});
  finishRenderer(model);
  EXPECT_EQ(handed, Calls{});
}

// One offer as the console makes it: a frame rendered when one is due.
void offerOnce() {
  if (frameDue()) renderChanges(model);
}

// Offers one after another; returns what the last of them handed on, and
// fails when an earlier one handed on anything.
std::vector<std::string> offer(unsigned count) {
  for (unsigned at = 1; at < count; ++at) {
    handed.clear();
    offerOnce();
    if (!handed.empty()) ADD_FAILURE() << "offer " << at << " of " << count << " sent a frame";
  }
  handed.clear();
  offerOnce();
  return handed;
}

TEST(RendererFrames, AnOfferSendsAFrameOnlyWhenTheClockSaysOneIsDue) {
  startRenderer(Mirror::kHostScreen, 80, 25);
  resetModel(10, 2);
  clockNow = 1000;
  render();  // a frame at 1000
  put(0, 0, "a");
  // The clock is looked at only every kOffersPerClockLook offers.
  clockNow = 1000 + kFrameMilliseconds;
  EXPECT_EQ(offer(kOffersPerClockLook - 1), Calls{});
  EXPECT_EQ(offer(1), (Calls{"cells 0,0 a 07", "cursor 0,0", "flush"}));
  // Less than a frame's time since that frame: the change waits.
  put(1, 0, "b");
  clockNow += kFrameMilliseconds - 1;
  EXPECT_EQ(offer(kOffersPerClockLook), Calls{});
  EXPECT_EQ(offer(kOffersPerClockLook), Calls{});
  clockNow += 1;
  EXPECT_EQ(offer(kOffersPerClockLook), (Calls{"cells 1,0 b 07", "cursor 0,0", "flush"}));
}

TEST(RendererFrames, AFrameSentAtOnceStartsTheCountAndTheTimeAgain) {
  startRenderer(Mirror::kHostScreen, 80, 25);
  resetModel(10, 2);
  clockNow = 5000;
  render();
  offer(kOffersPerClockLook - 1);
  clockNow += kFrameMilliseconds;
  put(2, 1, "c");
  EXPECT_EQ(render(),
            (Calls{"cells 2,1 c 07", "cursor 0,0", "flush"}));  // a wait, a phase, the end
  put(3, 1, "d");
  // The offers after it count from 0, and its time is the frame's.
  EXPECT_EQ(offer(kOffersPerClockLook), Calls{});
  clockNow += kFrameMilliseconds;
  EXPECT_EQ(offer(kOffersPerClockLook), (Calls{"cells 3,1 d 07", "cursor 0,0", "flush"}));
}

TEST(RendererFrames, WithoutAScreenOffersHandOnNothing) {
  startRenderer(Mirror::kNone, 80, 25);
  resetModel(10, 2);
  put(0, 0, "x");
  clockNow += 10 * kFrameMilliseconds;
  EXPECT_EQ(offer(3 * kOffersPerClockLook), Calls{});
}

// A model of 10 x 6 with a letter per row ("a0...", "b1..."), cleared once.
void letteredModel() {
  resetModel(10, 6);
  model.clearPending = true;
  model.clearAttribute = 0x07;
  for (int row = 0; row < 6; ++row) {
    put(0, row, std::string(1, static_cast<char>('a' + row)) + "123456789");
  }
}

TEST(RendererWindow, AShortNarrowWindowShowsTheRowsDownToTheCursorCutAtItsWidth) {
  startRenderer(Mirror::kHostScreen, 4, 3);
  letteredModel();
  model.cursorColumn = 7;
  model.cursorRow = 5;
  EXPECT_EQ(render(), (Calls{"clear 07", "cells 0,0 c123 07070707", "cells 0,1 d123 07070707",
                             "cells 0,2 e123 07070707", "cursor 3,2", "flush"}));
  // The cursor stays on its row: only changes go.
  put(1, 3, "X");
  model.cursorColumn = 2;
  EXPECT_EQ(render(), (Calls{"cells 1,1 X 07", "cursor 1,2", "flush"}));
  // On another row: the window shows the rows down to it, each drawn whole.
  model.cursorRow = 6;
  model.cursorColumn = 1;
  EXPECT_EQ(render(), (Calls{"cells 0,0 dX23 07070707", "cells 0,1 e123 07070707",
                             "cells 0,2 f123 07070707", "cursor 0,2", "flush"}));
}

TEST(RendererWindow, AResizedWindowIsClearedAndDrawnWholeFromTheModel) {
  startRenderer(Mirror::kHostScreen, 4, 3);
  letteredModel();
  model.cursorRow = 6;
  render();
  resizedTo[0] = 12;  // wider and taller than the model: all of it, top left
  resizedTo[1] = 8;
  Calls expected{"clear 07"};
  for (int row = 0; row < 6; ++row) {
    expected.push_back("cells 0," + std::to_string(row) + " " +
                       std::string(1, static_cast<char>('a' + row)) +
                       "123456789 07070707070707070707");
  }
  expected.insert(expected.end(), {"cursor 0,5", "flush"});
  EXPECT_EQ(render(), expected);
  EXPECT_EQ(render(), (Calls{"cursor 0,5", "flush"}));
}

TEST(RendererWindow, AResizeBeforeAnythingIsDrawnDrawsNothing) {
  startRenderer(Mirror::kHostScreen, 80, 25);
  resetModel(10, 2);
  resizedTo[0] = 40;
  resizedTo[1] = 20;
  EXPECT_EQ(render(), (Calls{"cursor 0,0", "flush"}));
}

TEST(RendererLines, RowsGoOnceAsLinesWhenTheCursorHasLeftThemAndOffersSendNothing) {
  startRenderer(Mirror::kHostLines, 80, 25);
  resetModel(10, 4);
  model.clearPending = true;
  put(0, 0, "banner  ");
  model.cursorRow = 2;
  EXPECT_EQ(render(), (Calls{"line banner", "flush"}));
  // A progress row redrawn in place: nothing while it changes.
  put(3, 1, "one");
  model.cursorRow = 3;
  clockNow += 10 * kFrameMilliseconds;
  EXPECT_EQ(offer(3 * kOffersPerClockLook), Calls{});
  put(3, 1, "two");
  model.bellsPending = 1;
  EXPECT_EQ(render(), (Calls{"bell", "line    two", "flush"}));
  EXPECT_EQ(render(), (Calls{"flush"}));
  // Scrolled by one: the rows shown moved up with it.
  std::memmove(&model.cells[0], &model.cells[1], sizeof model.cells[0] * 3);
  put(0, 3, "    ");
  put(0, 2, "last");
  model.scrolls += 1;
  model.cursorRow = 4;
  // The row the cursor was on went out with the scroll, not yet handed on.
  EXPECT_EQ(render(), (Calls{"line ", "line last", "flush"}));
  // The end: the cursor's own row when it holds text, then the close.
  put(0, 3, "^C");
  handed.clear();
  finishRenderer(model);
  EXPECT_EQ(handed, (Calls{"line ^C", "close"}));
}

}  // namespace

// The recording host screen.
namespace platform {

void showCells(int column, int row, const ScreenCell* cells, int count) {
  std::string glyphs;
  std::string attributes;
  for (int at = 0; at < count; ++at) {
    glyphs += static_cast<char>(cells[at].glyph);
    attributes += hex(cells[at].attribute);
  }
  handed.push_back("cells " + std::to_string(column) + "," + std::to_string(row) + " " + glyphs +
                   " " + attributes);
}

void clearScreenTo(std::uint8_t attribute) { handed.push_back("clear " + hex(attribute)); }

void placeCursor(int column, int row) {
  handed.push_back("cursor " + std::to_string(column) + "," + std::to_string(row));
}

void ringBell() { handed.push_back("bell"); }

std::uint64_t monotonicMilliseconds() { return clockNow; }

void flushScreen() { handed.push_back("flush"); }

void closeScreen() { handed.push_back("close"); }

void showLine(const ScreenCell* cells, int count) {
  std::string glyphs;
  for (int at = 0; at < count; ++at) glyphs += static_cast<char>(cells[at].glyph);
  handed.push_back("line " + glyphs);
}

bool takeWindowResized(int* columns, int* rows) {
  if (resizedTo[0] == 0) return false;
  *columns = resizedTo[0];
  *rows = resizedTo[1];
  resizedTo[0] = resizedTo[1] = 0;
  return true;
}

bool takeScreenLost() {
  bool lost = screenLost;
  screenLost = false;
  return lost;
}

}  // namespace platform
