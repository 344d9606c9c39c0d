// What each kind of terminal is shown: the built binary run in tmux under
// several terminal types and locales, in windows smaller than the screen, and
// in a window resized while it runs. The rows of a run on today's usual
// terminal (xterm-256color, UTF-8, 80 x 25) are what the others are held to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/cp437_text.h"
#include "support/fake_interpreter.h"
#include "support/finished_screen.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/temp_drive.h"
#include "support/tmux_pane.h"

namespace {

using testing_support::readFile;
using testing_support::shellQuoted;
using testing_support::TempDrive;
using testing_support::TmuxPane;

const std::string kLastArea = "\\vandor\\files\\games";
const std::string kLastUser = "3";

// What one run in a pane left: the rows and cursor the terminal shows, every
// byte tallyup sent it, and the exit status.
struct PaneRun {
  std::vector<std::string> rows;
  int cursorColumn = 0, cursorRow = 0;
  std::string bytes;
  int status = -1;
};

// A pane that waits for the pipe of its bytes to be in place, then runs
// tallyup with only `environment` and the drive, its standard output to a
// file, and writes down the exit status.
std::string paneScript(const std::string& environment, const std::string& drive,
                       const TempDrive& scratch) {
  return "while [ ! -e " + shellQuoted(scratch.at("go")) + " ]; do sleep 0.02; done\n" + "env -i " +
         environment + " " + testing_support::quietInterpreterWords() +
         " TALLYUP_DRIVE=" + shellQuoted(drive) + " " +
         shellQuoted(testing_support::tallyupBinary()) + " > " + shellQuoted(scratch.at("stdout")) +
         "\necho $? > " + shellQuoted(scratch.at("status")) + "\nexec sleep 600\n";
}

// The bytes piped so far, once no more have come for a while.
std::string settledBytes(const std::string& path) {
  std::string bytes = readFile(path);
  for (int tries = 0; tries < 50; ++tries) {
    usleep(100000);
    std::string now = readFile(path);
    if (now == bytes) break;
    bytes = now;
  }
  return bytes;
}

// Runs tallyup in a pane of that size; `whileRunning` gets the pane once
// tallyup has started.
template <typename Action>
PaneRun runInPane(const std::string& environment, const std::string& drive, int columns, int rows,
                  Action whileRunning) {
  TempDrive scratch;
  TmuxPane pane(paneScript(environment, drive, scratch), columns, rows);
  pane.pipeOutputTo(scratch.at("bytes"));
  std::ofstream(scratch.at("go")) << "go\n";
  whileRunning(pane);
  PaneRun run;
  EXPECT_TRUE(TmuxPane::waitForFile(scratch.at("status"), 120)) << "tallyup did not end";
  const std::string status = readFile(scratch.at("status"));
  run.status = status.empty() ? -1 : std::stoi(status);
  run.bytes = settledBytes(scratch.at("bytes"));
  run.rows = pane.rows();
  run.cursorColumn = pane.cursorColumn();
  run.cursorRow = pane.cursorRow();
  EXPECT_EQ(readFile(scratch.at("stdout")), "");
  return run;
}

PaneRun runInPane(const std::string& environment, const std::string& drive, int columns = 80,
                  int rows = 25) {
  return runInPane(environment, drive, columns, rows, [](const TmuxPane&) {});
}

// A drive with the full board on it, for one test.
struct BoardDrive {
  TempDrive drive;
  BoardDrive() { fixture::writeBoard(drive.path(), testing_support::threeAreaBoard()); }
};

// The 25 rows of a full run on today's usual terminal, checked below the
// banner against what the statistics give; run once.
const std::vector<std::string>& referenceRows() {
  static const std::vector<std::string> rows = [] {
    BoardDrive board;
    PaneRun run = runInPane(testing_support::kTodaysTerminal, board.drive.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.rows.size(), 25u);
    run.rows.resize(25);
    const auto below = testing_support::finishedRunRows(kLastArea, kLastUser);
    for (std::size_t row = 12; row < 25; ++row) EXPECT_EQ(run.rows[row], below[row - 12]) << row;
    EXPECT_EQ(
        run.rows[0], "    " + [] {
          std::string art;
          for (int i = 0; i < 72; ++i) art += "▄";
          return art;
        }());
    return run.rows;
  }();
  return rows;
}

// A row's glyphs, one string each (UTF-8).
std::vector<std::string> glyphsOf(const std::string& row) {
  std::vector<std::string> glyphs;
  for (std::size_t at = 0; at < row.size();) {
    const unsigned char lead = static_cast<unsigned char>(row[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    glyphs.push_back(row.substr(at, length));
    at += length;
  }
  return glyphs;
}

// The first `columns` glyphs of a row, trailing blanks dropped.
std::string cutAt(const std::string& row, int columns) {
  std::string cut;
  int count = 0;
  for (const std::string& glyph : glyphsOf(row)) {
    if (count++ == columns) break;
    cut += glyph;
  }
  return cut.substr(0, cut.find_last_not_of(' ') + 1);
}

std::string withLineFeedsOnly(const std::string& bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
    text += bytes[at];
  }
  return text;
}

// Whether the bytes hold a colour or attribute sequence (CSI ... m).
bool hasAttributeSequence(const std::string& bytes) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && bytes[end] == 'm') return true;
  }
  return false;
}

TEST(TerminalKinds, WithoutCursorAddressingTheScreensRowsArePlainLinesAndNoEscapeIsSent) {
  std::string expected;
  for (std::size_t row = 0; row < 21; ++row) expected += referenceRows()[row] + "\n";
  std::vector<std::string> environments = {"TERM=dumb LANG=C.UTF-8", "LANG=C.UTF-8",
                                           "TERM=no-such-terminal LANG=C.UTF-8"};
  // Today's usual terminal, where the library loaded under terminfo's soname
  // lacks its calls.
  if (std::string(TALLYUP_TINFO_SONAME) != "") {
    environments.push_back(std::string(testing_support::kTodaysTerminal) +
                           " LD_LIBRARY_PATH=" + shellQuoted(TALLYUP_TINFO_WITHOUT_CALLS));
  }
  for (const std::string& environment : environments) {
    BoardDrive board;
    PaneRun run = runInPane(environment, board.drive.path());
    EXPECT_EQ(run.status, 0) << environment;
    EXPECT_EQ(run.bytes.find('\x1b'), std::string::npos) << environment;
    // The banner once, each row below it once it is left standing: the
    // progress rows with their last values, each phase message.
    EXPECT_EQ(withLineFeedsOnly(run.bytes), expected) << environment;
  }
}

// The dynamic loader's log of the tallyup process among those LD_DEBUG=files
// wrote in `folder` (one file a process); "" when it wrote none.
std::string loaderLogOfTallyup(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string log = readFile(entry.path());
    if (log.find("initialize program: " + testing_support::tallyupBinary() + "\n") !=
        std::string::npos) {
      return log;
    }
  }
  return "";
}

TEST(TerminalKinds, TerminfosLibraryIsLoadedByARunOnATerminalAndByNoOther) {
  if (std::string(TALLYUP_TINFO_SONAME) == "" || !testing_support::tallyupRunner().empty()) {
    GTEST_SKIP() << "a program built without terminfo, or run through an emulator";
  }
  const std::string loaded = "file=" TALLYUP_TINFO_SONAME " [0];  dynamically loaded by ";
  TempDrive logs;
  std::filesystem::create_directory(logs.at("headless"));
  std::filesystem::create_directory(logs.at("terminal"));
  {
    // Without a terminal, as the nightly run: a session of its own.
    BoardDrive board;
    std::vector<std::string> environment = testing_support::quietInterpreter();
    environment.push_back("LD_DEBUG=files");
    environment.push_back("LD_DEBUG_OUTPUT=" + logs.at("headless/run"));
    const auto run =
        testing_support::runTallyup({.drive = board.drive.path(), .environment = environment});
    EXPECT_EQ(run.exitCode, 0);
    const std::string log = loaderLogOfTallyup(logs.at("headless"));
    ASSERT_NE(log.find("transferring control"), std::string::npos) << "no loader log: " << log;
    EXPECT_EQ(log.find("libtinfo"), std::string::npos) << log;
    // Nor any library but the C library: a static with a constructor inside
    // a function, say, would bring the C++ runtime to every run. (A sanitizer
    // build brings its runtime, and what that needs.)
    const bool sanitized = log.find("file=libasan") != std::string::npos;
    for (std::size_t at = log.find("file="); !sanitized && at != std::string::npos;
         at = log.find("file=", at + 1)) {
      EXPECT_EQ(log.compare(at, 19, "file=libc.so.6 [0];"), 0) << log.substr(at, 60);
    }
  }
  {
    BoardDrive board;
    const PaneRun run =
        runInPane(std::string(testing_support::kTodaysTerminal) +
                      " LD_DEBUG=files LD_DEBUG_OUTPUT=" + shellQuoted(logs.at("terminal/run")),
                  board.drive.path());
    EXPECT_EQ(run.status, 0);
    const std::string log = loaderLogOfTallyup(logs.at("terminal"));
    EXPECT_NE(log.find(loaded), std::string::npos) << log;
  }
}

TEST(TerminalKinds, WithoutCursorAddressingAMissingAreaListShowsTheBannerTheToneAndTheFailure) {
  TempDrive drive;
  fixture::Board b;
  b.hasAreaList = false;
  fixture::writeBoard(drive.path(), b);
  PaneRun run = runInPane("TERM=dumb LANG=C.UTF-8", drive.path());
  EXPECT_EQ(run.status, 1);
  std::string expected;
  for (std::size_t row = 0; row < 12; ++row) expected += referenceRows()[row] + "\n";
  // The failure's line comes after the run's last screen, once the terminal
  // is given back.
  expected +=
      "\a\\VANDOR\\BRIXDATA\\FILEBASE.DAT not found.\n\nHalting program... returning to DOS.\n"
      "tallyup: cannot open the area list " +
      drive.path() + "/vandor/brixdata/filebase.dat: no such file (DOS error 2)\n";
  EXPECT_EQ(withLineFeedsOnly(run.bytes), expected);
}

TEST(TerminalKinds, AVt100GetsTheScreenWithoutAnyColourSequence) {
  BoardDrive board;
  PaneRun run = runInPane("TERM=vt100 LANG=C.UTF-8", board.drive.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(hasAttributeSequence(run.bytes));
  EXPECT_EQ(run.bytes.find("$<"), std::string::npos);  // terminfo's padding is not sent
  run.rows.resize(25);
  EXPECT_EQ(run.rows, referenceRows());
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_EQ(run.cursorRow, 22);
}

TEST(TerminalKinds, AnAsciiLocaleGetsOnlyAsciiAStandInInEveryCellOfAGlyph) {
  BoardDrive board;
  PaneRun run = runInPane("TERM=xterm-256color LANG=C", board.drive.path());
  EXPECT_EQ(run.status, 0);
  for (unsigned char byte : run.bytes) ASSERT_LT(byte, 128) << "a byte above 127";
  run.rows.resize(25);
  EXPECT_EQ(run.rows[0], "    " + std::string(72, '#'));
  EXPECT_EQ(run.rows[7], "    " + std::string(72, '#'));
  EXPECT_EQ(run.rows[11], "    " + std::string(73, '-'));
  for (std::size_t row = 0; row < 25; ++row) {
    // Cell for cell: the blanks and the ASCII characters where they were.
    const std::vector<std::string> glyphs = glyphsOf(referenceRows()[row]);
    ASSERT_EQ(run.rows[row].size(), glyphs.size()) << "row " << row + 1;
    for (std::size_t column = 0; column < glyphs.size(); ++column) {
      const char shown = run.rows[row][column];
      if (glyphs[column].size() == 1) {
        EXPECT_EQ(std::string(1, shown), glyphs[column]) << row + 1 << "," << column + 1;
      } else {
        EXPECT_TRUE(shown == '#' || shown == '-') << row + 1 << "," << column + 1;
      }
    }
  }
}

// The cells a stream of terminal bytes leaves on an 80 x 25 screen: cursor
// placements and clears act, other sequences and shift-ins are skipped,
// every other byte is one cell as it stands.
std::vector<std::string> replay(const std::string& bytes) {
  std::vector<std::string> screen(25, std::string(80, ' '));
  int column = 0, row = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const char byte = bytes[at];
    if (byte == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '(') {
      at += 2;
    } else if (byte == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
      const std::string parameters = bytes.substr(at + 2, end - at - 2);
      if (bytes[end] == 'H') {
        const std::size_t split = parameters.find(';');
        row = split == std::string::npos ? 0 : std::stoi(parameters.substr(0, split)) - 1;
        column = split == std::string::npos ? 0 : std::stoi(parameters.substr(split + 1)) - 1;
      } else if (bytes[end] == 'J') {
        screen.assign(25, std::string(80, ' '));
      }
      at = end;
    } else if (byte != '\x0f' && byte != '\a' && row < 25 && column < 80) {
      screen[row][column++] = byte;
    }
  }
  for (std::string& line : screen) line = line.substr(0, line.find_last_not_of(' ') + 1);
  return screen;
}

TEST(TerminalKinds, ACodePage437LocaleGetsTheConsolesOwnBytes) {
  TempDrive locales;
  const std::string make = "localedef -c -f IBM437 -i en_US " +
                           shellQuoted(locales.at("en_US.IBM437")) + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0 || !testing_support::exists(locales.at("en_US.IBM437"))) {
    GTEST_SKIP() << "no code page 437 locale could be made here (localedef -f IBM437 -i en_US)";
  }
  BoardDrive board;
  PaneRun run =
      runInPane("TERM=xterm-256color LOCPATH=" + shellQuoted(locales.path()) + " LANG=en_US.IBM437",
                board.drive.path());
  EXPECT_EQ(run.status, 0);
  // The banner's box, block and shade characters are single code page 437
  // bytes: read as code page 437, the bytes draw the very same screen.
  std::vector<std::string> screen = replay(run.bytes);
  for (std::string& row : screen) row = testing_support::cp437ToUtf8(row);
  EXPECT_EQ(screen, referenceRows());
  EXPECT_NE(run.bytes.find(std::string(72, '\xDC')), std::string::npos);
  EXPECT_NE(run.bytes.find(std::string(73, '\xC4')), std::string::npos);
}

TEST(TerminalKinds, ASmallerWindowShowsEachRowCutAtItsWidthAndTheRowsDownToTheCursor) {
  const struct { int columns, rows; } windows[] = {{40, 25}, {80, 12}, {50, 15}};
  for (const auto& window : windows) {
    BoardDrive board;
    PaneRun run = runInPane(testing_support::kTodaysTerminal, board.drive.path(), window.columns,
                            window.rows);
    const std::string size = std::to_string(window.columns) + "x" + std::to_string(window.rows);
    EXPECT_EQ(run.status, 0) << size;
    // The cursor ends on row 22: a shorter window shows it on its last row.
    const int top = window.rows < 22 ? 22 - window.rows : 0;
    run.rows.resize(window.rows);
    for (int row = 0; row < window.rows; ++row) {
      const std::string expected =
          top + row < 25 ? cutAt(referenceRows()[top + row], window.columns) : "";
      EXPECT_EQ(run.rows[row], expected) << size << " row " << row + 1;
    }
    EXPECT_EQ(run.cursorColumn, 1) << size;
    EXPECT_EQ(run.cursorRow, 22 - top) << size;
  }
}

bool paneShows(const TmuxPane& pane, const std::string& text) {
  for (int tries = 0; tries < 500; ++tries) {
    for (const std::string& row : pane.rows()) {
      if (row.find(text) != std::string::npos) return true;
    }
    usleep(20000);
  }
  return false;
}

TEST(TerminalKinds, AWindowResizedInMidRunEndsWithTheWholeExactScreen) {
  const struct {
    int columns, rows, newColumns, newRows;
  } resizes[] = {{40, 12, 80, 25}, {80, 25, 30, 10}, {80, 25, 100, 30}};
  for (const auto& resize : resizes) {
    BoardDrive board;
    // A long first file list of empty records: the scan still draws its
    // progress row when the window changes.
    std::filesystem::resize_file(
        fixture::hostPath(board.drive.path(), "\\vandor\\files\\uploads.mdb"), 85ull * 100'000'000);
    bool shown = false;
    PaneRun run = runInPane(testing_support::kTodaysTerminal, board.drive.path(), resize.columns,
                            resize.rows, [&](const TmuxPane& pane) {
                              shown = paneShows(pane, "Gathering data");
                              pane.resize(resize.newColumns, resize.newRows);
                            });
    const std::string size =
        std::to_string(resize.newColumns) + "x" + std::to_string(resize.newRows);
    EXPECT_TRUE(shown) << size << ": the scan never showed its progress row";
    EXPECT_EQ(run.status, 0) << size;
    const int top = resize.newRows < 22 ? 22 - resize.newRows : 0;
    ASSERT_GE(run.rows.size(), static_cast<std::size_t>(resize.newRows)) << size;
    for (int row = 0; row < resize.newRows; ++row) {
      const std::string expected =
          top + row < 25 ? cutAt(referenceRows()[top + row], resize.newColumns) : "";
      EXPECT_EQ(run.rows[row], expected) << size << " row " << row + 1;
    }
    EXPECT_EQ(run.cursorColumn, 1) << size;
    EXPECT_EQ(run.cursorRow, 22 - top) << size;
  }
}

}  // namespace
