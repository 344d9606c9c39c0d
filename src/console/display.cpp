// The five display operations. The banner, the phase messages and the
// missing-area-list message end with a frame; the progress rows, drawn once
// per record, offer one, so the terminal follows them in frames of about 20 ms.
// A progress row redrawn over an untouched screen does only what changes:
// nothing for the same path, the index alone (written later) for a user.
#include "console/display.h"

#include <cstring>

#include "console/banner_art.h"
#include "console/console.h"
#include "console/screen_model.h"
#include "core/copyright.h"

namespace console {

namespace {

constexpr char kBlanks26[] = "                          ";

// Row 12: 4 blanks and 73 single horizontal lines.
struct Separator {
  std::uint8_t bytes[77];
  constexpr Separator() : bytes() {
    for (int i = 0; i < 77; ++i) bytes[i] = i < 4 ? ' ' : 0xC4;
  }
};
constexpr Separator kSeparator;

// The last progress row drawn, to know when a redraw would change nothing.
struct ProgressMemo {
  bool repeatable;      ///< drawing it again gives the same screen
  std::uint64_t edits;  ///< the console's edit count right after it
  std::size_t length;
  std::uint8_t path[255];
};
ProgressMemo lastProgress;

// The last user row drawn: when nothing else touched the screen since, its
// label is still there and only the index needs writing.
struct UserRowMemo {
  bool repeatable;      ///< the label's cells stand and nothing scrolled
  std::uint64_t edits;  ///< the console's edit count right after it
};
UserRowMemo lastUserRow;

constexpr char kUserLabel[] = "Searching User # ";
constexpr int kUserIndexColumn = 4 + sizeof kUserLabel - 1;

void writeArtRow(int row) {
  std::size_t length = 0;
  const std::uint8_t* bytes = bannerArtRow(row, &length);
  writeText(bytes, length);
  endLine();
}

}  // namespace

void showBanner() {
  clearScreen();
  setColour(9);
  for (int row = 1; row <= 5; ++row) writeArtRow(row);
  setColour(1);
  for (int row = 6; row <= 8; ++row) writeArtRow(row);
  setColour(11);
  writeText(kBlanks26);
  writeText(core::kCopyrightNotice);
  endLine();
  endLine();
  endLine();
  setColour(15);
  writeText(kSeparator.bytes, sizeof kSeparator.bytes);
  endLine();
  presentConsole();
}

namespace {

// Draws row 13 for real and remembers whether drawing it again would change
// nothing.
void drawAreaProgress(const std::uint8_t* dataPath, std::size_t length) {
  const ScreenModel& screen = screenModelCounts();
  const std::uint64_t scrollsBefore = screen.scrolls;
  const std::uint64_t bellsBefore = screen.bells;
  moveTo(25, 13);
  setColour(0);
  writeText(kBlanks26);
  endLine();
  moveTo(4, 13);
  setColour(9);
  writeText("Gathering data from: ");
  setColour(15);
  writeText(dataPath, length);
  endLine();
  offerConsoleFrame();
  lastProgress.repeatable = screen.scrolls == scrollsBefore && screen.bells == bellsBefore &&
                            screen.rows >= 13 && screen.columns >= 25 &&
                            length <= sizeof lastProgress.path;
  lastProgress.edits = screen.edits;
  lastProgress.length = length;
  if (lastProgress.repeatable) std::memcpy(lastProgress.path, dataPath, length);
}

// Redrawing the same path over an untouched screen gives the very same
// cells, cursor and colour, so only the break flag is looked at.
bool repeatsLastProgress() {
  return lastProgress.repeatable && lastProgress.edits == screenModelCounts().edits;
}

// Record 0's row: the path is compared with the row standing.
void showFirstAreaRow(const std::uint8_t* dataPath, std::size_t length) {
  if (repeatsLastProgress() && lastProgress.length == length &&
      std::memcmp(lastProgress.path, dataPath, length) == 0) {
    watchBreak();
    offerConsoleFrame();
    return;
  }
  drawAreaProgress(dataPath, length);
}

// The same path as the row last drawn, `times` times.
void repeatAreaRow(const std::uint8_t* dataPath, std::size_t length, std::int64_t times) {
  if (times <= 0) return;
  if (repeatsLastProgress()) {
    // As many redraws that change nothing: one look at the break flag does.
    watchBreak();
    offerConsoleFrame(static_cast<std::uint64_t>(times));
    return;
  }
  // A row that scrolled or rang the bell is drawn again for real, each time.
  for (std::int64_t time = 0; time < times; ++time) drawAreaProgress(dataPath, length);
}

}  // namespace

void showAreaProgress(const std::uint8_t* dataPath, std::size_t length, std::int64_t first,
                      std::int64_t last) {
  if (first > last) return;
  if (first == 0) {
    showFirstAreaRow(dataPath, length);
    first = 1;
  }
  repeatAreaRow(dataPath, length, last - first + 1);
}

namespace {

// Whether the user row last drawn stands untouched: the label is there, the
// cursor is on the row below and the colour is the index's, so only the index
// needs writing.
bool userRowStands() {
  return lastUserRow.repeatable && lastUserRow.edits == screenModelCounts().edits;
}

// The index alone, written into the model when anything can see it; a
// growing index covers the one before.
void writeUserIndex(std::int64_t index, std::uint64_t offers) {
  writeNumberLater(kUserIndexColumn, 15, index);
  offerConsoleFrame(offers);
  lastUserRow.edits = screenModelCounts().edits;
}

// One user record's row.
void showUserRow(std::int64_t index) {
  if (userRowStands()) {
    writeUserIndex(index, 1);
    return;
  }
  const ScreenModel& screen = screenModelCounts();
  const std::uint64_t scrollsBefore = screen.scrolls;
  moveTo(4, 15);
  setColour(9);
  writeText(kUserLabel);
  setColour(15);
  writeNumber(index);
  endLine();
  offerConsoleFrame();
  // The index has at most 20 characters: on a screen this wide nothing wraps.
  lastUserRow.repeatable = screen.scrolls == scrollsBefore && screen.rows >= 16 &&
                           screen.columns >= kUserIndexColumn + 20;
  lastUserRow.edits = screen.edits;
}

}  // namespace

void showUserProgress(std::int64_t first, std::int64_t last) {
  if (first > last) return;
  showUserRow(first);
  if (first == last) return;
  if (userRowStands()) {
    // Only the last index can be seen, and the break looked at once.
    writeUserIndex(last, static_cast<std::uint64_t>(last - first));
    return;
  }
  for (std::int64_t index = first + 1; index <= last; ++index) showUserRow(index);
}

void showPhase(const char* message) {
  endLine();
  setColour(14);
  writeText(message);
  endLine();
  presentConsole();
}

void showMissingAreaList() {
  setColour(12);
  startTone(300);
  sleepMilliseconds(300);
  stopTone();
  writeText("\\VANDOR\\BRIXDATA\\FILEBASE.DAT not found.");
  endLine();
  endLine();
  writeText("Halting program... returning to DOS.");
  endLine();
  presentConsole();
}

}  // namespace console
