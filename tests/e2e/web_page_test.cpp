// The bulletin on the board's web page: with TALLYUP_WEB_FOLDER set, a run
// writes tallyup.html, whose text in a real browser is the plain bulletin's,
// row by row, in the ANSI bulletin's colours, and tallyup.png, the picture
// ansilove draws of the same tallyup.ans. The bulletins, the exit code and
// standard output stay as without the setting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/cp437_text.h"
#include "support/kill_at_write.h"
#include "support/png_pixels.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"
#include "support/web_browser.h"

namespace {

using namespace testing_support;

// Names with what HTML would read as markup, and high code page 437 bytes
// (letters, box lines, a block); the caller's is long enough to wrap on an
// 80-column screen.
const std::string kUploader = "<b>Al & \"Bo\"</b>";
const std::string kDownloader = "\x8e\x99\x9a \xe1\xb0\xdb\xfe 'Q'";
const std::string kCaller = "&amp; <script>x</script> \xc9\xcd\xbb 12345";
const std::string kFile = "A&B<C>.ZIP";

// The board whose names hold them.
void writeMarkupBoard(const std::string& drive) {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{kFile, 4000, 50}, {"PLAIN.ZIP", 100, 2}}}};
  b.users = {
      {"Reserved", 0, 0, 0}, {kUploader, 1, 9, 1}, {kDownloader, 1, 1, 9}, {kCaller, 9, 1, 1}};
  fixture::writeBoard(drive, b);
}

void writeSampleBoard(const std::string& drive) {
  ASSERT_EQ(std::system(("'" TALLYUP_SAMPLE_BOARD "' '" + drive + "' >/dev/null").c_str()), 0);
}

std::string graphicsFile(const TempDrive& drive, const std::string& name) {
  return readFile(drive.at("vandor/english/graphics/" + name));
}

RunOptions withWebFolder(const TempDrive& drive, const std::string& folder) {
  return {.drive = drive.path(),
          .environment = {"COMSPEC=/bin/true", "TALLYUP_WEB_FOLDER=" + folder}};
}

// The plain bulletin's rows as an 80-column screen shows them: in UTF-8, a
// row longer than the screen continued on the next.
std::vector<std::string> screenRows(const std::string& asciiBulletin) {
  std::vector<std::string> rows;
  for (const std::string& line : splitLines(asciiBulletin)) {
    std::size_t at = 0;
    do {
      rows.push_back(cp437ToUtf8(line.substr(at, 80)));
      at += 80;
    } while (at < line.size());
  }
  return rows;
}

// Text content between `open` and `close` as the browser serialised it:
// elements dropped, character references read.
std::string textBetween(const std::string& document, const std::string& open,
                        const std::string& close) {
  std::size_t start = document.find(open);
  if (start == std::string::npos) return "<missing " + open + ">";
  start = document.find('>', start) + 1;
  std::size_t end = document.find(close, start);
  std::string text;
  for (std::size_t i = start; i < end; ++i) {
    if (document[i] == '<') {
      i = document.find('>', i);
      continue;
    }
    text += document[i];
  }
  const std::pair<std::string, std::string> references[] = {{"&lt;", "<"},          {"&gt;", ">"},
                                                            {"&quot;", "\""},       {"&#39;", "'"},
                                                            {"&nbsp;", "\xc2\xa0"}, {"&amp;", "&"}};
  std::string read;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [reference, character] : references) {
      if (text.compare(i, reference.size(), reference) == 0) {
        read += character;
        i += reference.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) read += text[i++];
  }
  return read;
}

std::vector<std::string> pageRows(const std::string& preText) {
  std::vector<std::string> rows = splitLines(preText + "\n", "\n");
  // The serialiser keeps the text as written; a trailing line end would be
  // a row of its own.
  return rows;
}

struct BoardCase {
  const char* what;
  void (*write)(const std::string& drive);
};

const BoardCase kBoards[] = {{"sample board", writeSampleBoard},
                             {"names with markup and high bytes", writeMarkupBoard}};

TEST(WebPage, BrowserShowsThePlainBulletinsRowsAndTheStatisticsInItsTitle) {
  for (const BoardCase& c : kBoards) {
    TempDrive drive, web, scratch;
    c.write(drive.path());
    auto run = runTallyup(withWebFolder(drive, web.path()));
    ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.standardOutput;

    const std::string page = readFile(web.at("tallyup.html"));
    ASSERT_FALSE(page.empty()) << c.what;
    // Self-contained: nothing run, nothing fetched from elsewhere.
    for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "<link", "//"}) {
      EXPECT_EQ(page.find(outside), std::string::npos) << c.what << ": " << outside;
    }

    const std::string document = browserDocument(web.at("tallyup.html"), scratch.path());
    ASSERT_FALSE(document.empty()) << c.what << ": chromium did not run";
    EXPECT_EQ(pageRows(textBetween(document, "<pre", "</pre>")),
              screenRows(graphicsFile(drive, "tallyup.asc")))
        << c.what;
    EXPECT_NE(document.find("<html lang=\"en\">"), std::string::npos) << c.what;

    const std::string title = textBetween(document, "<title", "</title>");
    EXPECT_EQ(title.rfind("Board statistics, ", 0), 0u) << title;
    if (c.write == writeMarkupBoard) {
      EXPECT_NE(title.find(": 2 files (4 K), 52 downloads, 0 file areas; top uploader " +
                           kUploader + ", top downloader " + cp437ToUtf8(kDownloader) +
                           ", top caller " + cp437ToUtf8(kCaller) + ", most popular file " + kFile),
                std::string::npos)
          << title;
    }
  }
}

// The web files a run writes: the picture only where the build draws it.
const std::set<std::string> kWebFiles = TALLYUP_DRAWS_PICTURES
                                            ? std::set<std::string>{"tallyup.html", "tallyup.png"}
                                            : std::set<std::string>{"tallyup.html"};

TEST(WebPage, PictureIsAnsilovesDrawingOfTheAnsiBulletin) {
  for (const BoardCase& c : kBoards) {
    TempDrive drive, web, scratch;
    c.write(drive.path());
    auto run = runTallyup(withWebFolder(drive, web.path()));
    ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.standardOutput;
    if (!TALLYUP_DRAWS_PICTURES) {
      // Built without libansilove: the page alone, and a line that says so.
      EXPECT_EQ(namesIn(web.path()), kWebFiles) << c.what;
      EXPECT_NE(run.standardError.find("tallyup: tallyup.png not written in " + web.path() +
                                       ": this build draws no pictures"),
                std::string::npos)
          << run.standardError;
      continue;
    }

    const std::string reference = scratch.at("reference.png");
    const std::string command = "ansilove -q -o '" + reference + "' '" +
                                drive.at("vandor/english/graphics/tallyup.ans") + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << c.what;
    const Pixels drawn = readPng(web.at("tallyup.png"));
    const Pixels expected = readPng(reference);
    ASSERT_GT(expected.width, 0) << c.what;
    EXPECT_EQ(drawn.width, 640) << c.what;
    EXPECT_EQ(drawn.width, expected.width) << c.what;
    EXPECT_EQ(drawn.height, expected.height) << c.what;
    EXPECT_TRUE(drawn.rgb == expected.rgb) << c.what << ": the pixels differ";
  }
}

// What a cell of the screenshot shows: whether a pixel is near `colour` (the
// glyph's, smoothed at its edges), and the share of pixels exactly `background`.
struct CellLook {
  bool holdsColour = false;
  double backgroundShare = 0;
};

CellLook lookAtCell(const Pixels& shot, double left, double top, double width, double height,
                    std::uint32_t colour, std::uint32_t background) {
  CellLook look;
  int pixels = 0, backgroundPixels = 0;
  for (int y = static_cast<int>(top) + 1; y < static_cast<int>(top + height) - 1; ++y) {
    for (int x = static_cast<int>(left) + 1; x < static_cast<int>(left + width) - 1; ++x) {
      const std::uint32_t found = shot.at(x, y);
      ++pixels;
      if (found == background) ++backgroundPixels;
      bool near = true;
      for (int shift : {16, 8, 0}) {
        int difference =
            static_cast<int>((found >> shift) & 0xff) - static_cast<int>((colour >> shift) & 0xff);
        if (difference < -24 || difference > 24) near = false;
      }
      if (near) look.holdsColour = true;
    }
  }
  look.backgroundShare = pixels > 0 ? static_cast<double>(backgroundPixels) / pixels : 0;
  return look;
}

TEST(WebPage, ScreenshotShowsTheAnsiBulletinsColours) {
  TempDrive drive, web, scratch;
  writeSampleBoard(drive.path());
  auto run = runTallyup(withWebFolder(drive, web.path()));
  ASSERT_EQ(run.exitCode, 0) << run.standardOutput;
  const std::string shotPath = scratch.at("shot.png");
  ASSERT_TRUE(browserScreenshot(web.at("tallyup.html"), shotPath, 1000, 600, scratch.path()));
  const Pixels shot = readPng(shotPath);
  ASSERT_GT(shot.width, 0);

  // The screen is the black block on the page's grey: its bounds give the
  // cells, 80 columns by the bulletin's 21 rows.
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.at(x, y) != 0x000000) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GT(right, left);
  const double cellWidth = (right - left + 1) / 80.0;
  const double cellHeight = (bottom - top + 1) / 21.0;
  EXPECT_NEAR(cellHeight, 16.0, 0.5);

  // Cells of the ANSI bulletin in their colours, on its black.
  const struct {
    int row, column;
    std::uint32_t foreground;
    const char* what;
  } cells[] = {
      {0, 3, 0x5555ff, "the logo's bright blue line"},
      {5, 76, 0xffffff, "the version's bright white"},
      {6, 26, 0xffffff, "the copyright's bright white"},
      {7, 6, 0x55ff55, "the frame's bright green corner"},
      {7, 10, 0x5555ff, "the frame's bright blue rule"},
      {7, 30, 0x55ffff, "the frame's bright cyan squares"},
      {9, 9, 0xffff55, "a label's yellow"},
      {9, 51, 0xffffff, "a value's bright white"},
  };
  for (const auto& cell : cells) {
    const double x = left + cell.column * cellWidth;
    const double y = top + cell.row * cellHeight;
    CellLook look = lookAtCell(shot, x, y, cellWidth, cellHeight, cell.foreground, 0x000000);
    EXPECT_TRUE(look.holdsColour) << cell.what;
    EXPECT_GT(look.backgroundShare, 0.2) << cell.what << ": not on black";
  }
  // Nothing of those colours where the bulletin has blank cells.
  CellLook blank = lookAtCell(shot, left + 40 * cellWidth, top + 8 * cellHeight, cellWidth,
                              cellHeight, 0xffff55, 0x000000);
  EXPECT_FALSE(blank.holdsColour);
  EXPECT_EQ(blank.backgroundShare, 1.0);
}

TEST(WebPage, BulletinsExitAndOutputAreTheSameWithAndWithoutIt) {
  for (const BoardCase& c : kBoards) {
    TempDrive drive, web;
    c.write(drive.path());
    auto without = runTallyup({.drive = drive.path(), .environment = {"COMSPEC=/bin/true"}});
    ASSERT_EQ(without.exitCode, 0) << c.what;
    const auto bulletins = snapshotFiles(drive.at("vandor/english/graphics"));
    EXPECT_TRUE(namesIn(web.path()).empty()) << c.what << ": a web file without the setting";

    auto with = runTallyup(withWebFolder(drive, web.path()));
    EXPECT_EQ(with.exitCode, 0) << c.what;
    EXPECT_EQ(with.standardOutput, without.standardOutput) << c.what;
    if (TALLYUP_DRAWS_PICTURES) {
      EXPECT_EQ(with.standardError, without.standardError) << c.what;
    }
    EXPECT_EQ(snapshotFiles(drive.at("vandor/english/graphics")), bulletins) << c.what;
    EXPECT_EQ(namesIn(web.path()), kWebFiles) << c.what;
  }
}

TEST(WebPage, FolderThatTakesNoFileIsOneWarningAndNeverTheRunsEnd) {
  TempDrive drive, scratch;
  writeMarkupBoard(drive.path());
  std::string aFile = scratch.at("a-file");
  {
    FILE* f = std::fopen(aFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  const struct {
    std::string folder, reason;
  } cases[] = {
      {scratch.at("missing"), "no such folder (DOS error 3)"},
      {scratch.at("missing/below"), "no such folder (DOS error 3)"},
      {aFile, "no such folder (DOS error 3)"},
  };
  for (const auto& c : cases) {
    RunOptions options = withWebFolder(drive, c.folder);
    options.environment.push_back("TALLYUP_STRICT=1");
    auto run = runTallyup(options);
    EXPECT_EQ(run.exitCode, 0) << c.folder;
    EXPECT_EQ(run.standardError, "tallyup: warning: no web page written: the web folder " +
                                     c.folder + " (TALLYUP_WEB_FOLDER): " + c.reason + "\n");
    EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"a-file"})) << c.folder;
    EXPECT_FALSE(graphicsFile(drive, "tallyup.ans").empty());
  }
}

TEST(WebPage, SignalDuringTheWriteLeavesTheOldFileOrTheNewOneWhole) {
  TempDrive drive, web;
  writeSampleBoard(drive.path());
  ASSERT_EQ(runTallyup(withWebFolder(drive, web.path())).exitCode, 0);
  const std::string oldPage = readFile(web.at("tallyup.html"));
  const std::string oldPicture = readFile(web.at("tallyup.png"));
  writeMarkupBoard(drive.path());  // the next run's page differs

  // Ended at the page's second write: the old files stay, no temporary left.
  KilledRun ended = killAtWrite(withWebFolder(drive, web.path()), "tallyup.html", 2, SIGTERM);
  ASSERT_TRUE(ended.traced);
  ASSERT_TRUE(ended.killed);
  EXPECT_EQ(ended.endSignal, SIGTERM);
  EXPECT_EQ(readFile(web.at("tallyup.html")), oldPage);
  EXPECT_EQ(readFile(web.at("tallyup.png")), oldPicture);
  EXPECT_EQ(namesIn(web.path()), kWebFiles);
  if (!TALLYUP_DRAWS_PICTURES) return;  // no picture to be killed in

  // Killed outright while the picture is written: the new page is whole, the
  // old picture too; the next run clears the temporary left behind.
  KilledRun killed = killAtWrite(withWebFolder(drive, web.path()), "tallyup.png", 1, SIGKILL);
  ASSERT_TRUE(killed.killed);
  const std::string newPage = readFile(web.at("tallyup.html"));
  EXPECT_NE(newPage, oldPage);
  EXPECT_NE(newPage.find("</html>\n"), std::string::npos);
  EXPECT_EQ(readFile(web.at("tallyup.png")), oldPicture);
  ASSERT_EQ(runTallyup(withWebFolder(drive, web.path())).exitCode, 0);
  EXPECT_EQ(namesIn(web.path()), (std::set<std::string>{"tallyup.html", "tallyup.png"}));
  EXPECT_NE(readFile(web.at("tallyup.png")), oldPicture);
}

}  // namespace
