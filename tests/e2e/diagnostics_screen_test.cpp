// The lines for standard error never reach the console's own terminal: with
// standard error on the pane the screen is what it always was; with it sent
// to a file (2>file) the screen is the same and the file holds the lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "board/board_writer.h"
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
              d +
              "/vandor/brixdata/brixuser.dat: access denied (read-only, not a regular file, or "
              "not permitted) (DOS error 5)\n";
     }},
};

struct Screen {
  int exitCode;
  std::vector<std::vector<PaneCell>> cells;
  int column, row;
};

// Runs tallyup on a cleared pane, standard output on it too, with
// `redirection` after its name; the screen once it has ended.
Screen runInPane(const TempDrive& drive, const TempDrive& scratch, const std::string& redirection) {
  const std::string status = scratch.at("status" + redirection.substr(0, 1));
  TmuxPane pane("trap : INT\nclear\nenv -i TALLYUP_DRIVE=" + shellQuoted(drive.path()) + " " +
                shellQuoted(tallyupBinary()) + " " + redirection + "\necho $? > " +
                shellQuoted(status) + "\nexec sleep 600\n");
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

TEST(DiagnosticsScreen, TheScreenIsTheSameAndOnlyARedirectedStandardErrorGetsTheLines) {
  for (const Case& c : kCases) {
    TempDrive drive, scratch;
    fixture::Board b = smallBoard();
    c.shape(b);
    fixture::writeBoard(drive.path(), b);
    c.afterwards(drive);

    Screen onPane = runInPane(drive, scratch, "");
    const std::string file = scratch.at("stderr");
    Screen redirected = runInPane(drive, scratch, "2> " + shellQuoted(file));
    EXPECT_EQ(onPane.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(redirected.exitCode, c.exitCode) << c.what;
    for (const auto& row : onPane.cells) {
      std::string text;
      for (const auto& cell : row) text += cell.glyph;
      EXPECT_EQ(text.find("tallyup:"), std::string::npos) << c.what << ": " << text;
    }
    EXPECT_TRUE(sameCells(onPane.cells, redirected.cells)) << c.what;
    EXPECT_EQ(onPane.column, redirected.column) << c.what;
    EXPECT_EQ(onPane.row, redirected.row) << c.what;
    EXPECT_EQ(readFile(file), c.lines(drive.path())) << c.what;
  }
}

}  // namespace
