// The lines for standard error never reach the console's screen during the
// run: with standard error on the pane, the run's screen is what it is with
// standard error sent to a file (2>file), cell for cell, and the lines follow
// it once the terminal is given back, where the run left the cursor; the
// file holds the same lines.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "board/board_writer.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

fixture::Board smallBoard() {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 1000, 3}}},
             {"\\vandor\\files\\two", {{"TWO.ARJ", 500, 1}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Ann Avery", 12, 4, 2}};
  return b;
}

struct Case {
  const char* what;
  std::function<void(fixture::Board&)> shape;
  std::function<void(const TempDrive&)> afterwards;
  int exitCode;
  std::function<std::string(const std::string& drive)> lines;
  std::string settings = "";  ///< more entries for env -i, as shell words
};

const Case kCases[] = {
    {"missing area list", [](fixture::Board& b) { b.hasAreaList = false; }, [](const TempDrive&) {},
     1,
     [](const std::string& d) {
       return "tallyup: cannot open the area list " + d +
              "/vandor/brixdata/filebase.dat: no such file (DOS error 2)\n";
     }},
    {"graphics folder missing", [](fixture::Board& b) { b.hasGraphicsDirectory = false; },
     [](const TempDrive&) {}, 3,
     [](const std::string& d) {
       return "tallyup: cannot create " + d +
              "/vandor/english/graphics/tallyup.ans: no such folder (DOS error 3)\n";
     }},
    {"qzdraw folder missing", [](fixture::Board& b) { b.hasCompilerDirectory = false; },
     [](const TempDrive&) {}, 3,
     [](const std::string& d) {
       return "tallyup: cannot create " + d +
              "/vandor/qzdraw/tallyup.bat: no such folder (DOS error 3)\n";
     }},
    {"an area file missing, the user file read-only",
     [](fixture::Board& b) { b.areas[1].hasFileList = false; },
     [](const TempDrive& d) { chmod(d.at("vandor/brixdata/brixuser.dat").c_str(), 0444); }, 0,
     [](const std::string& d) {
       return "tallyup: warning: skipped the file list " + d +
              "/vandor/files/two.mdb: no such file (DOS error 2)\n"
              "tallyup: warning: skipped the user file " +
              d + "/vandor/brixdata/brixuser.dat: access denied to user " +
              getpwuid(geteuid())->pw_name +
              " (read-only, not a regular file, or not permitted) (DOS error 5)\n";
     }},
    {"the interpreter fails and says why on standard error", [](fixture::Board&) {},
     [](const TempDrive&) {}, 0,
     [](const std::string&) {
       return "fake: qzcomp is missing\ntallyup: the command interpreter COMSPEC=" +
              fakeInterpreter() + " ended with status 5 after \"/C tallyup.bat > nul\"\n";
     },
     "FAKE_LOG=(log) FAKE_STATUS=5 'FAKE_STDERR=fake: qzcomp is missing'"},
};

struct Screen {
  int exitCode;
  std::vector<std::vector<PaneCell>> cells;
  int column, row;
};

// Runs tallyup on a cleared pane, standard output on it too, with
// `redirection` after its name; the screen once it has ended.
Screen runInPane(const TempDrive& drive, const TempDrive& scratch, const std::string& settings,
                 const std::string& redirection) {
  const std::string status = scratch.at("status" + redirection.substr(0, 1));
  // Each run its own log for the fake, so that both are its first call.
  std::string more = settings;
  if (auto at = more.find("(log)"); at != std::string::npos) {
    more.replace(at, 5, scratch.at("log" + redirection.substr(0, 1)));
  }
  TmuxPane pane("trap : INT\nclear\nenv -i " + quietInterpreterWords() + " " + more +
                " TALLYUP_DRIVE=" + shellQuoted(drive.path()) + " " + shellQuoted(tallyupBinary()) +
                " " + redirection + "\necho $? > " + shellQuoted(status) + "\nexec sleep 600\n");
  EXPECT_TRUE(TmuxPane::waitForFile(status, 60)) << "tallyup did not end";
  std::string code = readFile(status);
  return {code.empty() ? -1 : std::stoi(code), pane.cells(), pane.cursorColumn(), pane.cursorRow()};
}

bool sameCells(const std::vector<std::vector<PaneCell>>& a,
               const std::vector<std::vector<PaneCell>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t row = 0; row < a.size(); ++row) {
    if (a[row].size() != b[row].size()) return false;
    for (std::size_t column = 0; column < a[row].size(); ++column) {
      const PaneCell &x = a[row][column], &y = b[row][column];
      if (x.glyph != y.glyph || x.foreground != y.foreground || x.background != y.background ||
          x.blink != y.blink) {
        return false;
      }
    }
  }
  return true;
}

// The rows a line takes on an 80-column pane (ASCII text).
std::vector<std::string> wrapped(const std::string& lines) {
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t end = lines.find('\n', at);
    const std::string line = lines.substr(at, end - at);
    // 80 characters a row, not bytes: a path's letter outside ASCII (UTF-8,
    // several bytes) takes one column.
    std::string row;
    int columns = 0;
    for (char byte : line) {
      const bool starts = (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
      if (starts && columns == 80) {
        rows.push_back(row);
        row.clear();
        columns = 0;
      }
      row += byte;
      if (starts) ++columns;
    }
    if (!row.empty()) rows.push_back(row);
    at = end + 1;
  }
  return rows;
}

TEST(DiagnosticsScreen, TheLinesFollowTheRunsUnchangedScreenOnceItHasEnded) {
  for (const Case& c : kCases) {
    TempDrive drive, scratch;
    fixture::Board b = smallBoard();
    c.shape(b);
    fixture::writeBoard(drive.path(), b);
    c.afterwards(drive);

    Screen onPane = runInPane(drive, scratch, c.settings, "");
    const std::string file = scratch.at("stderr");
    Screen redirected = runInPane(drive, scratch, c.settings, "2> " + shellQuoted(file));
    EXPECT_EQ(onPane.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(redirected.exitCode, c.exitCode) << c.what;
    const std::string lines = c.lines(drive.path());
    EXPECT_EQ(readFile(file), lines) << c.what;

    // The run's screen ends with the cursor at the start of row `last`
    // (from 0); the lines take the rows from there, the pane scrolling up
    // when they pass its bottom.
    ASSERT_EQ(redirected.column, 1) << c.what;
    const int last = redirected.row - 1;
    const std::vector<std::string> lineRows = wrapped(lines);
    const int taken = static_cast<int>(lineRows.size());
    const int scrolled = std::max(0, last + taken - 24);
    ASSERT_EQ(onPane.cells.size(), redirected.cells.size()) << c.what;
    for (int row = 0; row < last - scrolled; ++row) {
      EXPECT_TRUE(sameCells({onPane.cells[row]}, {redirected.cells[row + scrolled]}))
          << c.what << ": row " << row + 1;
    }
    // A row's blanks at its end are empty cells on the pane: compared
    // without them on both sides (a line cut at a blank ends its row with one).
    const auto withoutEndBlanks = [](const std::string& row) {
      return row.substr(0, row.find_last_not_of(' ') + 1);
    };
    for (int i = 0; i < taken; ++i) {
      std::string text;
      for (const auto& cell : onPane.cells[last - scrolled + i]) text += cell.glyph;
      EXPECT_EQ(withoutEndBlanks(text), withoutEndBlanks(lineRows[i])) << c.what;
    }
    EXPECT_EQ(onPane.row, last - scrolled + taken + 1) << c.what;
    EXPECT_EQ(onPane.column, 1) << c.what;
  }
}

}  // namespace
