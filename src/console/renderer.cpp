#include "console/renderer.h"

#include "platform/platform.h"

namespace console {

namespace {

bool hasScreen = false;

// When the last frame went out, and the offers since the clock was looked at.
std::uint64_t lastFrame = 0;
unsigned offersSinceLook = 0;

// What the host's screen shows, as far as the renderer handed it on; valid
// once the first clear was handed on (before it, every changed cell goes).
ScreenCell shown[kMaxRows][kMaxColumns];
bool shownKnown = false;

// Every cell is marked changed since the screen was forgotten: once they are
// handed on, what the screen shows is known again.
bool drawingWhole = false;

bool isShown(int column, int row, ScreenCell cell) {
  const ScreenCell& was = shown[row][column];
  return shownKnown && was.glyph == cell.glyph && was.attribute == cell.attribute;
}

void sendClear(const ScreenModel& model) {
  platform::clearScreenTo(model.clearAttribute);
  const ScreenCell blank{' ', model.clearAttribute};
  for (int row = 0; row < model.rows; ++row) {
    for (int column = 0; column < model.columns; ++column) shown[row][column] = blank;
  }
  shownKnown = true;
}

// Hands on the changed span of a row as runs of cells not yet shown.
void sendRow(const ScreenModel& model, int row) {
  const ScreenCell* cells = model.cells[row];
  const int to = model.changedTo[row];
  int column = model.changedFrom[row];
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

void forgetChanges(ScreenModel& model) {
  for (int row = 0; row < model.rows; ++row) {
    model.changedFrom[row] = 0;
    model.changedTo[row] = 0;
  }
  model.clearPending = false;
  model.bellsPending = 0;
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

}  // namespace

void startRenderer(bool screen) {
  hasScreen = screen;
  shownKnown = false;
  drawingWhole = false;
  offersSinceLook = 0;
}

void renderChanges(ScreenModel& model) {
  if (!hasScreen) {
    forgetChanges(model);
    return;
  }
  if (platform::takeScreenLost()) forgetShownScreen(model);
  lastFrame = platform::monotonicMilliseconds();
  offersSinceLook = 0;
  if (model.clearPending) sendClear(model);
  for (int row = 0; row < model.rows; ++row) sendRow(model, row);
  if (drawingWhole) shownKnown = true;
  drawingWhole = false;
  for (int bell = 0; bell < model.bellsPending; ++bell) platform::ringBell();
  platform::placeCursor(model.cursorColumn - 1, model.cursorRow - 1);
  forgetChanges(model);
  platform::flushScreen();
}

bool frameDue(std::uint64_t offers) {
  if (!hasScreen) return false;
  if (offers < kOffersPerClockLook - offersSinceLook) {
    offersSinceLook += static_cast<unsigned>(offers);
    return false;
  }
  offersSinceLook = 0;
  return platform::monotonicMilliseconds() - lastFrame >= kFrameMilliseconds;
}

void offerChanges(ScreenModel& model) {
  if (frameDue()) renderChanges(model);
}

void finishRenderer() {
  if (!hasScreen) return;
  platform::closeScreen();
  hasScreen = false;
}

}  // namespace console
