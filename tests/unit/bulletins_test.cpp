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
#include "support/temp_drive.h"

namespace {

using testing_support::readFile;
using testing_support::TempDrive;

// Code page 437 bytes of the frame and the logo.
const std::string kLine = "\xC4", kDouble = "\xCD", kSquare = "\xFE", kVertical = "\xB3";
const std::string kTopLeft = "\xDA", kTopRight = "\xBF", kBottomLeft = "\xC0",
                  kBottomRight = "\xD9";
const std::string kEsc = "\x1b";
const std::string kErase = kEsc + "[40m" + kEsc + "[K";

std::string times(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

struct Values {
  std::string topUploader, topDownloader, topCaller, mostPopularFile;
  std::int64_t totalFiles, totalSize;
  std::string sizeUnit;
  std::int64_t totalDownloads, areaCount;
};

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
const Values kBusyBoard{std::string(36, 'U'),
                        "Doe, John  Q",
                        "caller \xE1\x84",
                        "FILES,1.ZIP",
                        -32768,
                        3,
                        " Megs",
                        65535,
                        1234};

// The statistics rows as the ASCII bulletin shows them, each with its value.
std::vector<std::string> statisticRows(const Values& v) {
  return {"",
          "         Top Uploader...........................: " + v.topUploader,
          "         Top Downloader.........................: " + v.topDownloader,
          "         Top Caller.............................: " + v.topCaller,
          "",
          "         Most popular file......................: " + v.mostPopularFile,
          "",
          "         Total files available..................: " + std::to_string(v.totalFiles),
          "         Total file size........................: " + std::to_string(v.totalSize) +
              v.sizeUnit,
          "         Total # of downloads...................: " + std::to_string(v.totalDownloads),
          "         Total file areas.......................: " + std::to_string(v.areaCount),
          ""};
}

std::string asciiFrame(bool top) {
  return "      " + (top ? std::string("\xD6") : std::string("\xD3")) + times(kLine, 10) +
         times(kDouble, 12) + " " + times(kSquare, 17) + " " + times(kDouble, top ? 16 : 15) +
         times(kLine, top ? 8 : 9) + (top ? "\xB7" : "\xBD");
}

std::string copyrightRow() { return std::string(26, ' ') + kCopyrightNotice; }

std::string logoRow(std::size_t row) {
  return std::string(reinterpret_cast<const char*>(kLogo.cells[row]), kLogoWidth);
}

std::vector<std::string> splitLines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = file.find("\r\n", start)) != std::string::npos) {
    lines.push_back(file.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, file.size()) << "the file ends with CR LF and nothing after it";
  return lines;
}

class BulletinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TALLYUP_DRIVE", drive.path().c_str(), 1);
    std::filesystem::create_directories(drive.at("vandor/english/graphics"));
  }
  void TearDown() override { unsetenv("TALLYUP_DRIVE"); }

  std::string written(const char* name) {
    return readFile(drive.at(std::string("vandor/english/graphics/") + name));
  }

  TempDrive drive;
};

TEST_F(BulletinsTest, AsciiBulletinHoldsItsTwentyOneRows) {
  for (const Values& values : {kEmptyBoard, kBusyBoard}) {
    writeAsciiBulletin(statsOf(values));
    std::string expected;
    for (std::size_t row = 0; row < kLogoRows; ++row) {
      expected += logoRow(row) + (row == kLogoRows - 1 ? "v1.1" : "") + "\r\n";
    }
    expected += copyrightRow() + "\r\n" + asciiFrame(true) + "\r\n";
    for (const auto& row : statisticRows(values)) expected += row + "\r\n";
    expected += asciiFrame(false) + "\r\n";
    EXPECT_EQ(written("tallyup.asc"), expected) << values.topUploader;
  }
  // Empty names end right after the label; a 36-character name runs to 86.
  writeAsciiBulletin(statsOf(kBusyBoard));
  auto busy = splitLines(written("tallyup.asc"));
  ASSERT_EQ(busy.size(), 21u);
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
    if (row == kLogoRows - 1) {
      ASSERT_EQ(drawing.size(), 79u);
      EXPECT_EQ(drawing.substr(75), "v1.1");
      EXPECT_EQ(drawing.substr(69, 6), times(kLine, 5) + kBottomRight);
      drawing.resize(75);
    }
    EXPECT_EQ(drawing.size(), 75u) << row;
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
      EXPECT_TRUE(line[at] == ' ' || current != Colour::kBoldYellow)
          << "a logo character in the file's start colour";
      visible += line[at++];
      continue;
    }
    std::size_t end = line.find('m', at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "unfinished sequence";
      break;
    }
    std::string sequence = line.substr(at, end + 1 - at);
    auto change = kChanges.find({current, sequence});
    if (change == kChanges.end()) {
      ADD_FAILURE() << "sequence " << sequence.substr(1) << " from colour " << int(current);
      break;
    }
    current = change->second;
    at = end + 1;
    bool last = at == line.size();
    EXPECT_TRUE(last ? endsWithChange : line[at] != ' ' && line[at] != '\x1b')
        << "sequence not right before a character at " << at;
  }
  return visible;
}

std::string stripSuffix(const std::string& line, const std::string& suffix) {
  EXPECT_GE(line.size(), suffix.size());
  EXPECT_EQ(line.substr(line.size() - std::min(line.size(), suffix.size())), suffix);
  return line.substr(0, line.size() - std::min(line.size(), suffix.size()));
}

TEST_F(BulletinsTest, AnsiLogoIsTheAsciiLogoColouredStepByStep) {
  writeAsciiBulletin(statsOf(kEmptyBoard));
  writeAnsiBulletin(statsOf(kEmptyBoard));
  auto ascii = splitLines(written("tallyup.asc"));
  auto ansi = splitLines(written("tallyup.ans"));
  ASSERT_EQ(ascii.size(), 21u);
  ASSERT_EQ(ansi.size(), 23u);

  const std::string start = kEsc + "[0;1;33m";
  ASSERT_EQ(ansi[0].substr(0, start.size()), start);
  Colour current = Colour::kBoldYellow;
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
  EXPECT_EQ(decodeLogoLine(lastRow, current, false), ascii[5].substr(0, 69));
  EXPECT_NE(current, Colour::kBlue);
  EXPECT_EQ(ansi[7], kEsc + "[1A" + kEsc + "[69C" + times(kLine, 5) + kBottomRight + kEsc +
                         "[1;37mv1.1" + kErase);
  EXPECT_EQ(ascii[5].substr(69), times(kLine, 5) + kBottomRight + "v1.1");
}

TEST_F(BulletinsTest, AnsiBulletinColoursTheFrameAndTheStatistics) {
  for (const Values& values : {kEmptyBoard, kBusyBoard}) {
    writeAnsiBulletin(statsOf(values));
    std::string file = written("tallyup.ans");
    auto lines = splitLines(file);
    ASSERT_EQ(lines.size(), 23u);
    // Lines 1 to 8 are the logo (checked above); from line 9 the whole text.
    std::string expected = copyrightRow() + kErase + "\r\n";
    auto frame = [&](bool top) {
      return "      " + kEsc + "[32m" + (top ? "\xD6" : "\xD3") + kLine + kEsc + "[34m" +
             times(kLine, 9) + times(kDouble, 12) + " " + kEsc + "[36m" + times(kSquare, 17) + " " +
             kEsc + "[34m" + times(kDouble, top ? 16 : 15) + times(kLine, top ? 7 : 8) + kEsc +
             "[32m" + kLine + (top ? "\xB7" : "\xBD") + kErase;
    };
    expected += frame(true) + "\r\n";
    for (const auto& row : statisticRows(values)) {
      std::string coded = row.empty() ? ""
                                      : row.substr(0, 9) + kEsc + "[33m" + row.substr(9, 41) +
                                            kEsc + "[37m" + row.substr(50);
      expected += coded + kErase + "\r\n";
    }
    expected += frame(false) + kEsc + "[0m\r\n";
    std::string fromLine9;
    for (std::size_t i = 8; i < lines.size(); ++i) fromLine9 += lines[i] + "\r\n";
    EXPECT_EQ(fromLine9, expected) << values.topUploader;
    EXPECT_EQ(file.substr(file.size() - 6), std::string("\x1b[0m\r\n"));
  }
}

TEST_F(BulletinsTest, ScreenScriptHoldsItsFortyOneLines) {
  for (const Values& v : {kEmptyBoard, kBusyBoard}) {
    writeScreenScript(statsOf(v));
    std::string expected =
        "WIN,0,0,600,380,TALLYUP,0\r\n"
        "BOR,0,0,25\r\n"
        "INT,0,0,25\r\n"
        "STY,0\r\n"
        "MON,139,12,560,224,437,348,15,136,BOSSFONT,TALLYUP\r\n"
        "BOR,21,63,63\r\n"
        "BIT,20,5,SYS_7X16,TALLYUP v1.1\r\n"
        "BIT,385,5,SYS_7X16," +
        std::string(kCopyrightNotice) +
        "\r\n"
        "BOR,42,0,42\r\n"
        "BOR,63,21,63\r\n"
        "BTN,525,290,585,345,1,E\r\n"
        "INT,1,1,1\r\n"
        "MON,532,303,577,303,577,336,532,336,BOSSFONT,EXIT\r\n"
        "BOR,42,0,42\r\n"
        "INT,42,0,42\r\n"
        "POL\r\n"
        "LIN,479,90,444,126\r\n"
        "LIN,444,126,565,176\r\n"
        "LIN,565,176,479,90\r\n"
        "END\r\n"
        "BOR,0,0,42\r\n"
        "INT,0,0,42\r\n"
        "ELL,460,75,500,75,500,115,460,115\r\n"
        "BOR,63,63,21\r\n"
        "BIT,45,75,SYS_7X16,Top Uploader....\r\n"
        "BIT,45,95,SYS_7X16,Top Downloader....\r\n"
        "BIT,45,115,SYS_7X16,Top Caller....\r\n"
        "BIT,45,160,SYS_7X16,Most Popular File....\r\n"
        "BIT,45,205,SYS_7X16,Total Files on System....\r\n"
        "BIT,45,225,SYS_7X16,Total File Size....\r\n"
        "BIT,45,245,SYS_7X16,Total Downloads....\r\n"
        "BIT,45,265,SYS_7X16,Total File Areas....\r\n"
        "BOR,61,61,61\r\n"
        "BIT,175,75,SYS_7X16," +
        v.topUploader + "\r\nBIT,175,95,SYS_7X16," + v.topDownloader + "\r\nBIT,175,115,SYS_7X16," +
        v.topCaller + "\r\nBIT,200,160,SYS_7X16," + v.mostPopularFile +
        "\r\nBIT,230,205,SYS_7X16," + std::to_string(v.totalFiles) + "\r\nBIT,230,245,SYS_7X16," +
        std::to_string(v.totalDownloads) + "\r\nBIT,230,265,SYS_7X16," +
        std::to_string(v.areaCount) + "\r\nBIT,230,225,SYS_7X16," + std::to_string(v.totalSize) +
        v.sizeUnit + "\r\n";
    std::string script = written("tallyup.tqz");
    EXPECT_EQ(script, expected) << v.topUploader;
    EXPECT_EQ(splitLines(script).size(), 41u);
  }
}

}  // namespace
