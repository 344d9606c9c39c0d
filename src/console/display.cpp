// The five display operations. The banner, the phase messages and the
// missing-area-list message end with a frame; the progress rows, drawn once
// per record, offer one, so the terminal follows them in frames of about 20 ms.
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

void showAreaProgress(const std::uint8_t* dataPath, std::size_t length) {
  // Redrawing the same path over an untouched screen gives the very same
  // cells, cursor and colour, so only the break flag is looked at. A row that
  // scrolled or rang the bell is drawn again for real.
  const ScreenModel& screen = screenModel();
  if (lastProgress.repeatable && lastProgress.edits == screen.edits &&
      lastProgress.length == length && std::memcmp(lastProgress.path, dataPath, length) == 0) {
    watchBreak();
    offerConsoleFrame();
    return;
  }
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

void showUserProgress(std::int64_t index) {
  const ScreenModel& screen = screenModel();
  const std::uint64_t scrollsBefore = screen.scrolls;
  if (lastUserRow.repeatable && lastUserRow.edits == screen.edits) {
    // The label's cells already hold the label: writing it again changes
    // nothing but the cursor, and the break is looked at where it would be.
    moveTo(kUserIndexColumn, 15);
    setColour(9);
    watchBreak();
  } else {
    moveTo(4, 15);
    setColour(9);
    writeText(kUserLabel);
  }
  setColour(15);
  writeNumber(index);
  endLine();
  offerConsoleFrame();
  // The index has at most 20 characters: on a screen this wide nothing wraps.
  lastUserRow.repeatable = screen.scrolls == scrollsBefore && screen.rows >= 16 &&
                           screen.columns >= kUserIndexColumn + 20;
  lastUserRow.edits = screen.edits;
}

void showPhase(const char* text) {
  endLine();
  setColour(14);
  writeText(text);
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
