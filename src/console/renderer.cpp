#include "console/renderer.h"

#include "platform/platform.h"

namespace console {

namespace {

Mirror mirror = Mirror::kNone;

// The host's window, and the model row shown on its top row (-1 before the
// first frame).
int windowColumns = kDefaultColumns;
int windowRows = kDefaultRows;
int viewTop = -1;

// When the last frame went out, and the offers since the clock was looked at.
std::uint64_t lastFrame = 0;
unsigned offersSinceLook = 0;

// What the host's window shows, by its rows and columns, as far as the
// renderer handed it on; valid once the first clear was handed on (before
// it, every changed cell goes).
ScreenCell shown[kMaxRows][kMaxColumns];
bool shownKnown = false;

// Every cell is marked changed since the screen was forgotten: once they are
// handed on, what the screen shows is known again.
bool drawingWhole = false;

// The last clear handed on, for a window that changed its size: it is
// cleared again before it is drawn whole.
bool clearSent = false;
std::uint8_t clearSentAttribute = 0;

// On a screen of plain lines: the model's rows handed on from the top, and
// the model's scroll count when they were counted.
int linesHanded = 0;
std::uint64_t scrollsCounted = 0;

int smaller(int a, int b) { return a < b ? a : b; }

int viewColumns(const ScreenModel& model) { return smaller(windowColumns, model.columns); }

int viewRows(const ScreenModel& model) { return smaller(windowRows, model.rows); }

// The model row a window shows on its top row: the first, unless the window
// is too short for the rows down to the cursor's.
int topRowFor(const ScreenModel& model) {
  const int top = model.cursorRow - viewRows(model);
  return top > 0 ? top : 0;
}

bool isShown(int column, int row, ScreenCell cell) {
  const ScreenCell& was = shown[row][column];
  return shownKnown && was.glyph == cell.glyph && was.attribute == cell.attribute;
}

void sendClear(const ScreenModel& model, std::uint8_t attribute) {
  platform::clearScreenTo(attribute);
  clearSent = true;
  clearSentAttribute = attribute;
  const ScreenCell blank{' ', attribute};
  for (int row = 0; row < viewRows(model); ++row) {
    for (int column = 0; column < viewColumns(model); ++column) shown[row][column] = blank;
  }
  shownKnown = true;
}

// Hands on the changed span of a window row, cut at the window's width, as
// runs of cells not yet shown.
void sendRow(const ScreenModel& model, int row) {
  const int modelRow = viewTop + row;
  const ScreenCell* cells = model.cells[modelRow];
  const int to = smaller(model.changedTo[modelRow], viewColumns(model));
  int column = model.changedFrom[modelRow];
  while (column < to) {
    if (isShown(column, row, cells[column])) {
      ++column;
      continue;
    }
    const int first = column;
    while (column < to && !isShown(column, row, cells[column])) {
      shown[row][column] = cells[column];
      ++column;
    }
    platform::showCells(first, row, cells + first, column - first);
  }
}

// Forgets what the host's screen shows (someone else wrote over it): every
// cell of the model is marked changed, so the next render draws it whole.
void forgetShownScreen(ScreenModel& model) {
  shownKnown = false;
  drawingWhole = true;
  for (int row = 0; row < model.rows; ++row) {
    model.changedFrom[row] = 0;
    model.changedTo[row] = model.columns;
  }
}

void forgetChanges(ScreenModel& model) {
  for (int row = 0; row < model.rows; ++row) {
    model.changedFrom[row] = 0;
    model.changedTo[row] = 0;
  }
  model.clearPending = false;
  model.bellsPending = 0;
}

void ringBells(const ScreenModel& model) {
  for (int bell = 0; bell < model.bellsPending; ++bell) platform::ringBell();
}

void renderCells(ScreenModel& model) {
  bool clearWindow = false;
  if (platform::takeScreenLost()) forgetShownScreen(model);
  // Before the first clear nothing is drawn yet: only the size is taken.
  if (platform::takeWindowResized(&windowColumns, &windowRows) && clearSent) {
    clearWindow = true;
    forgetShownScreen(model);
  }
  const int top = topRowFor(model);
  if (top != viewTop) {
    if (viewTop >= 0) forgetShownScreen(model);
    viewTop = top;
  }
  if (model.clearPending) {
    sendClear(model, model.clearAttribute);
  } else if (clearWindow) {
    sendClear(model, clearSentAttribute);
  }
  for (int row = 0; row < viewRows(model); ++row) sendRow(model, row);
  if (drawingWhole) shownKnown = true;
  drawingWhole = false;
  ringBells(model);
  platform::placeCursor(smaller(model.cursorColumn, viewColumns(model)) - 1,
                        model.cursorRow - 1 - viewTop);
}

// A model row's text as a line: without its trailing blanks, cut at the
// window's width.
int lineLength(const ScreenModel& model, int row) {
  const ScreenCell* cells = model.cells[row];
  int length = smaller(model.columns, windowColumns);
  while (length > 0 && (cells[length - 1].glyph == ' ' || cells[length - 1].glyph == 0)) --length;
  return length;
}

// Hands on the model's rows from the first not yet handed on to `end`
// (counted from 0, not included).
void sendLines(const ScreenModel& model, int end) {
  for (; linesHanded < end; ++linesHanded) {
    platform::showLine(model.cells[linesHanded], lineLength(model, linesHanded));
  }
}

void renderLines(ScreenModel& model) {
  platform::takeScreenLost();
  platform::takeWindowResized(&windowColumns, &windowRows);
  if (model.clearPending) {
    linesHanded = 0;
  } else {
    const std::uint64_t scrolled = model.scrolls - scrollsCounted;
    linesHanded = scrolled < static_cast<std::uint64_t>(linesHanded)
                      ? linesHanded - static_cast<int>(scrolled)
                      : 0;
  }
  scrollsCounted = model.scrolls;
  ringBells(model);
  sendLines(model, model.cursorRow - 1);
}

}  // namespace

void startRenderer(Mirror newMirror, int columns, int rows) {
  mirror = newMirror;
  windowColumns = columns > 0 ? columns : kDefaultColumns;
  windowRows = rows > 0 ? rows : kDefaultRows;
  viewTop = -1;
  shownKnown = false;
  drawingWhole = false;
  clearSent = false;
  linesHanded = 0;
  scrollsCounted = 0;
  offersSinceLook = 0;
}

void renderChanges(ScreenModel& model) {
  if (mirror == Mirror::kNone) {
    forgetChanges(model);
    return;
  }
  lastFrame = platform::monotonicMilliseconds();
  offersSinceLook = 0;
  if (mirror == Mirror::kHostLines) {
    renderLines(model);
  } else {
    renderCells(model);
  }
  forgetChanges(model);
  platform::flushScreen();
}

bool frameDue(std::uint64_t offers) {
  if (mirror != Mirror::kHostScreen) return false;
  if (offers < kOffersPerClockLook - offersSinceLook) {
    offersSinceLook += static_cast<unsigned>(offers);
    return false;
  }
  offersSinceLook = 0;
  return platform::monotonicMilliseconds() - lastFrame >= kFrameMilliseconds;
}

void finishRenderer(const ScreenModel& model) {
  if (mirror == Mirror::kNone) return;
  const int cursorRow = model.cursorRow - 1;
  if (mirror == Mirror::kHostLines && cursorRow >= linesHanded) {
    const int length = lineLength(model, cursorRow);
    if (length > 0) platform::showLine(model.cells[cursorRow], length);
  }
  platform::closeScreen();
  mirror = Mirror::kNone;
}

}  // namespace console
