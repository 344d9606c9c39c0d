/*
 * Writes the three bulletins (plain text, ANSI and screen script) from made-up statistics and
 * checks them byte for byte. Each test turns a set of values into board statistics, calls a
 * writer, reads the file back from a temporary drive and splits it into lines. Most expected text
 * comes from shared support code, but the logo is checked here by its shape. The ANSI logo is
 * decoded by a small colour state machine, and its visible text must equal the plain logo's.
 */
#include "bulletin/bulletins.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bulletin/logo.h"
#include "core/copyright.h"
#include "platform/platform.h"
#include "support/expected_bulletins.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"

using namespace core;
using namespace bulletin;

namespace {

using testing_support::asciiFrame;
using testing_support::copyrightRow;
using testing_support::logoRow;
using testing_support::readFile;
using testing_support::repeated;
using testing_support::statisticRows;
using testing_support::TempDrive;
using Values = testing_support::BulletinValues;

// Code page 437 bytes of the frame and the logo.
const std::string kLine = "\xC4", kDouble = "\xCD", kSquare = "\xFE", kVertical = "\xB3";
const std::string kTopLeft = "\xDA", kTopRight = "\xBF", kBottomLeft = "\xC0",
                  kBottomRight = "\xD9";
const std::string kEsc = "\x1b";
// Sets a black background before erasing to the end of the line, because an erase fills with the
// background in force.
const std::string kErase = kEsc + "[40m" + kEsc + "[K";

// Fills the program's own statistics from the values that the expected texts are built from, so
// both sides of a comparison start from the same data.
BoardStats statsOf(const Values& v) {
  BoardStats stats{};
  stats.topUploader.assign(v.topUploader.c_str());
  stats.topDownloader.assign(v.topDownloader.c_str());
  stats.topCaller.assign(v.topCaller.c_str());
  stats.mostPopularFile.assign(v.mostPopularFile.c_str());
  stats.totalFiles = v.totalFiles;
  stats.totalSize = v.totalSize;
  stats.sizeUnit.assign(v.sizeUnit.c_str());
  stats.totalDownloads = v.totalDownloads;
  stats.areaCount = v.areaCount;
  return stats;
}

// A board with nothing in it, and one with awkward values.
const Values kEmptyBoard{"", "", "", "N/A", 0, 0, " bytes", 0, -1};
// Covers a 36-character name, a comma and a double space inside a name, bytes above 127, a comma
// in a file name, a negative file count and five-digit downloads.
const Values kBusyBoard{std::string(36, 'U'),
                        "Doe, John  Q",
                        "caller \xE1\x84",
                        "FILES,1.ZIP",
                        -32768,
                        3,
                        " Megs",
                        65535,
                        1234};

std::vector<std::string> splitLines(const std::string& file) {
  // A plain expectation, since the fatal kind cannot be used in a function that returns a value;
  // the size test comes first so that the position cannot fall below zero.
  EXPECT_TRUE(file.size() >= 2 && file.compare(file.size() - 2, 2, "\r\n") == 0)
      << "the file ends with CR LF and nothing after it";
  return testing_support::splitLines(file);
}

class BulletinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The writers are given no path, so the folder they write to has to be in place before the
    // first call.
    std::filesystem::create_directories(drive.at("vandor/english/graphics"));
  }

  std::string written(const char* name) {
    return readFile(drive.at(std::string("vandor/english/graphics/") + name));
  }

  TempDrive drive;
  testing_support::DriveVariable driveVariable{drive.path(), platform::openDrive};
};

TEST_F(BulletinsTest, AsciiBulletinHoldsItsTwentyOneRows) {
  for (const Values& values : {kEmptyBoard, kBusyBoard}) {
    writeAsciiBulletin(statsOf(values));
    EXPECT_EQ(written("tallyup.asc"), testing_support::expectedAsciiBulletin(values))
        << values.topUploader;
  }
  // Empty names end right after the label; a 36-character name runs to 86.
  writeAsciiBulletin(statsOf(kBusyBoard));
  auto busy = splitLines(written("tallyup.asc"));
  ASSERT_EQ(busy.size(), 21u);
  // The label takes 50 columns, as the empty board's row shows below, and the 36-character name
  // brings the row to 86.
  EXPECT_EQ(busy[9].size(), 86u);
  writeAsciiBulletin(statsOf(kEmptyBoard));
  auto empty = splitLines(written("tallyup.asc"));
  ASSERT_EQ(empty.size(), 21u);
  EXPECT_EQ(empty[9].size(), 50u);
  EXPECT_EQ(empty[7].size(), 73u);
  EXPECT_EQ(empty[20].size(), 73u);
}

TEST_F(BulletinsTest, LogoAndNoticeHaveTheirShape) {
  writeAsciiBulletin(statsOf(kEmptyBoard));
  auto lines = splitLines(written("tallyup.asc"));
  ASSERT_EQ(lines.size(), 21u);
  const std::string boxes =
      " " + kTopLeft + kTopRight + kBottomLeft + kBottomRight + kLine + kVertical;
  for (std::size_t row = 0; row < kLogoRows; ++row) {
    std::string drawing = lines[row];
    // The last logo row is longer by the version text: 69 columns, then five lines and a corner,
    // then v1.1, 79 in all. Cutting it back to 75 lets the checks below serve all the rows.
    if (row == kLogoRows - 1) {
      ASSERT_EQ(drawing.size(), 79u);
      EXPECT_EQ(drawing.substr(75), "v1.1");
      EXPECT_EQ(drawing.substr(69, 6), repeated(kLine, 5) + kBottomRight);
      drawing.resize(75);
    }
    EXPECT_EQ(drawing.size(), 75u) << row;
    // The drawing starts at column 3 in each row and ends on a character that is not a space, so
    // no row carries trailing blanks.
    EXPECT_EQ(drawing.find_first_not_of(' '), 3u) << row;
    EXPECT_NE(drawing.back(), ' ') << row;
    EXPECT_EQ(drawing.find_first_not_of(boxes), std::string::npos) << row;
  }
  // The same one-line notice as the screen banner, in plain printable text.
  EXPECT_EQ(lines[6], copyrightRow());
  std::string notice = kCopyrightNotice;
  EXPECT_FALSE(notice.empty());
  for (char c : notice) EXPECT_TRUE(c >= 32 && c < 127) << int(c);
}

// The colour in force while the ANSI logo is drawn.
enum class Colour { kBoldYellow, kBlue, kBrightBlue, kBrightWhite };

// Every allowed change: from a colour, the sequence, and the colour it gives.
const std::map<std::pair<Colour, std::string>, Colour> kChanges = {
    {{Colour::kBoldYellow, "\x1b[34m"}, Colour::kBrightBlue},
    {{Colour::kBrightBlue, "\x1b[0;34m"}, Colour::kBlue},
    {{Colour::kBrightWhite, "\x1b[0;34m"}, Colour::kBlue},
    {{Colour::kBlue, "\x1b[1m"}, Colour::kBrightBlue},
    {{Colour::kBlue, "\x1b[1;37m"}, Colour::kBrightWhite},
    {{Colour::kBrightBlue, "\x1b[37m"}, Colour::kBrightWhite},
    {{Colour::kBrightWhite, "\x1b[34m"}, Colour::kBrightBlue},
};

// Walks one coded logo line: checks that each sequence is an allowed change
// from the colour in force and stands right before a non-space character
// (or, with `endsWithChange`, at the very end), and returns the visible text.
std::string decodeLogoLine(const std::string& line, Colour& current, bool endsWithChange) {
  std::string visible;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] != '\x1b') {
      // Spaces may pass in the start colour because they show no foreground; a visible character
      // needs a colour change before it.
      EXPECT_TRUE(line[at] == ' ' || current != Colour::kBoldYellow)
          << "a logo character in the file's start colour";
      visible += line[at++];
      continue;
    }
    std::size_t end = line.find('m', at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "unfinished sequence";
      // Leaving the loop is needed here, as the position has not moved and the same escape would
      // be met again.
      break;
    }
    std::string sequence = line.substr(at, end + 1 - at);
    // Looked up by colour and sequence together, so a change that is fine from one colour fails
    // from another: a bare bold is allowed from blue but not from bright blue.
    auto change = kChanges.find({current, sequence});
    if (change == kChanges.end()) {
      ADD_FAILURE() << "sequence " << sequence.substr(1) << " from colour " << int(current);
      break;
    }
    // The colour belongs to the caller, so it carries over from one logo line to the next as it
    // does on a terminal.
    current = change->second;
    at = end + 1;
    bool last = at == line.size();
    // At the end of the line the flag alone decides, so no character past the end is read.
    // Elsewhere a following space or second escape fails, which rules out changes that colour
    // nothing.
    EXPECT_TRUE(last ? endsWithChange : line[at] != ' ' && line[at] != '\x1b')
        << "sequence not right before a character at " << at;
  }
  return visible;
}

std::string stripSuffix(const std::string& line, const std::string& suffix) {
  EXPECT_GE(line.size(), suffix.size());
  // The smaller of the two lengths keeps the start position from wrapping below zero when the line
  // is shorter than the suffix; the test then fails without an exception.
  EXPECT_EQ(line.substr(line.size() - std::min(line.size(), suffix.size())), suffix);
  return line.substr(0, line.size() - std::min(line.size(), suffix.size()));
}

TEST_F(BulletinsTest, AnsiLogoIsTheAsciiLogoColouredStepByStep) {
  writeAsciiBulletin(statsOf(kEmptyBoard));
  writeAnsiBulletin(statsOf(kEmptyBoard));
  auto ascii = splitLines(written("tallyup.asc"));
  auto ansi = splitLines(written("tallyup.ans"));
  ASSERT_EQ(ascii.size(), 21u);
  // Two rows of the plain bulletin, the first and last of the logo, take two lines each here,
  // which makes 21 into 23.
  ASSERT_EQ(ansi.size(), 23u);

  const std::string start = kEsc + "[0;1;33m";
  ASSERT_EQ(ansi[0].substr(0, start.size()), start);
  Colour current = Colour::kBoldYellow;
  // The first line stops after the background change; the erase is on the next line, which goes
  // back up a row and 79 columns to the right.
  EXPECT_EQ(
      decodeLogoLine(stripSuffix(ansi[0].substr(start.size()), kEsc + "[40m"), current, false),
      ascii[0]);
  EXPECT_EQ(ansi[1], kEsc + "[1A" + kEsc + "[79C" + kEsc + "[K");
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(decodeLogoLine(stripSuffix(ansi[row + 1], kErase), current, false), ascii[row])
        << row;
  }
  // Line 7 ends with the change to blue for column 70 on; line 8 draws the
  // rest of the row in that colour.
  std::string lastRow = stripSuffix(ansi[6], kEsc + "[0;34m");
  // The trailing change to blue was stripped, so the decoder has not applied it, and the text is
  // compared up to column 69, where the next line takes over.
  EXPECT_EQ(decodeLogoLine(lastRow, current, false), ascii[5].substr(0, 69));
  // If blue were already in force, the stripped change would have been redundant.
  EXPECT_NE(current, Colour::kBlue);
  EXPECT_EQ(ansi[7], kEsc + "[1A" + kEsc + "[69C" + repeated(kLine, 5) + kBottomRight + kEsc +
                         "[1;37mv1.1" + kErase);
  EXPECT_EQ(ascii[5].substr(69), repeated(kLine, 5) + kBottomRight + "v1.1");
}

TEST_F(BulletinsTest, AnsiBulletinColoursTheFrameAndTheStatistics) {
  for (const Values& values : {kEmptyBoard, kBusyBoard}) {
    writeAnsiBulletin(statsOf(values));
    std::string file = written("tallyup.ans");
    auto lines = splitLines(file);
    ASSERT_EQ(lines.size(), 23u);
    // Lines 1 to 8 are the logo (checked above); from line 9 the whole text.
    const std::string expected = testing_support::expectedAnsiFromNotice(values);
    std::string fromLine9;
    for (std::size_t i = 8; i < lines.size(); ++i) fromLine9 += lines[i] + "\r\n";
    EXPECT_EQ(fromLine9, expected) << values.topUploader;
    // The last six bytes are a colour reset and the line end, so the caller's terminal is not left
    // in the bulletin's colours.
    EXPECT_EQ(file.substr(file.size() - 6), std::string("\x1b[0m\r\n"));
  }
}

TEST_F(BulletinsTest, ScreenScriptHoldsItsFortyOneLines) {
  for (const Values& v : {kEmptyBoard, kBusyBoard}) {
    writeScreenScript(statsOf(v));
    const std::string expected = testing_support::expectedScreenScript(v);
    std::string script = written("tallyup.tqz");
    EXPECT_EQ(script, expected) << v.topUploader;
    EXPECT_EQ(splitLines(script).size(), 41u);
  }
}

}  // namespace
