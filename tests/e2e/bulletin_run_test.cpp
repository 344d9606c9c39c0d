// A whole run on a board whose statistics are worked out by hand: the values
// reach all three bulletins, rendered the same way in each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"

namespace {

using testing_support::readFile;
using testing_support::runTallyup;
using testing_support::TempDrive;

// A file shorter than two bytes fails the check before compare is reached, where size() - 2 would
// wrap round to a huge position. As an EXPECT it does not stop the test, so the caller still gets
// the lines to compare.
std::vector<std::string> linesOf(const std::string& file) {
  EXPECT_TRUE(file.size() >= 2 && file.compare(file.size() - 2, 2, "\r\n") == 0)
      << "the file ends with CR LF";
  return testing_support::splitLines(file);
}

// Puts back the CR LF that splitting took off, so a block of lines compares as one text. `from`
// counts from 0: 7 skips the first seven lines, and a value past the end gives an empty text.
std::string joined(const std::vector<std::string>& lines, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < lines.size(); ++i) text += lines[i] + "\r\n";
  return text;
}

// Each named user leads in one figure only (Alice 7, Bob 30, Doe 9), so figures mixed up between
// columns would show a wrong name. The name with a comma and two spaces must come through
// unchanged, even in the script, where commas separate the fields.
TEST(BulletinRun, TheBoardsStatisticsReachAllThreeBulletins) {
  TempDrive drive;
  fixture::Board b;
  // Two areas (areaCount 1), three files of 3,201,000 bytes in all: 3125 K,
  // then 3 Megs; 44 downloads, the most for POPULAR.ZIP.
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 1000, 3}, {"POPULAR.ZIP", 2000000, 40}}},
             {"\\vandor\\files\\two", {{"THREE.ARJ", 1200000, 1}}}};
  // Record 0 is never read.
  b.users = {{"Reserved", 0, 0, 0},
             {"Doe, John  Q", 9, 1, 0},
             {"Alice Ames", 5, 7, 2},
             {"Bob Burns", 1, 0, 30}};
  fixture::writeBoard(drive.path(), b);
  // A longer script of an earlier run is replaced whole.
  fixture::writeFile(drive.at("vandor/english/graphics/tallyup.tqz"), fixture::Bytes(5000, 'x'));

  auto run = runTallyup({.drive = drive.path()});
  ASSERT_EQ(run.exitCode, 0) << run.standardOutput;
  EXPECT_EQ(run.standardOutput, "");

  const std::string graphics = drive.at("vandor/english/graphics/");
  const std::string c4 = "\xC4", cd = "\xCD", fe = "\xFE";
  auto times = [](const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
  };
  auto ascii = linesOf(readFile(graphics + "tallyup.asc"));
  ASSERT_EQ(ascii.size(), 21u);
  // The 14 lines compared here and the seven skipped make up the 21. Both rules are 67 characters
  // wide after the indent, though the top one closes with 16 and 8 repeats and the bottom one with
  // 15 and 9.
  EXPECT_EQ(joined(ascii, 7),
            "      \xD6" + times(c4, 10) + times(cd, 12) + " " + times(fe, 17) + " " +
                times(cd, 16) + times(c4, 8) +
                "\xB7\r\n"
                "\r\n"
                "         Top Uploader...........................: Alice Ames\r\n"
                "         Top Downloader.........................: Bob Burns\r\n"
                "         Top Caller.............................: Doe, John  Q\r\n"
                "\r\n"
                "         Most popular file......................: POPULAR.ZIP\r\n"
                "\r\n"
                "         Total files available..................: 3\r\n"
                "         Total file size........................: 3 Megs\r\n"
                "         Total # of downloads...................: 44\r\n"
                "         Total file areas.......................: 1\r\n"
                "\r\n"
                "      \xD3" +
                times(c4, 10) + times(cd, 12) + " " + times(fe, 17) + " " + times(cd, 15) +
                times(c4, 9) + "\xBD\r\n");

  auto ansi = linesOf(readFile(graphics + "tallyup.ans"));
  ASSERT_EQ(ansi.size(), 23u);
  // Labels are yellow and values white. The black background is set before ESC[K clears the rest
  // of the line.
  const std::string label = "         \x1b[33m", value = "\x1b[37m", erase = "\x1b[40m\x1b[K";
  // Each row stands two further down than in the ASCII bulletin: this one is at index 11 here and
  // 9 there.
  EXPECT_EQ(ansi[11],
            label + "Top Uploader...........................: " + value + "Alice Ames" + erase);
  EXPECT_EQ(ansi[12],
            label + "Top Downloader.........................: " + value + "Bob Burns" + erase);
  EXPECT_EQ(ansi[13],
            label + "Top Caller.............................: " + value + "Doe, John  Q" + erase);
  EXPECT_EQ(ansi[15],
            label + "Most popular file......................: " + value + "POPULAR.ZIP" + erase);
  EXPECT_EQ(ansi[17], label + "Total files available..................: " + value + "3" + erase);
  EXPECT_EQ(ansi[18],
            label + "Total file size........................: " + value + "3 Megs" + erase);
  EXPECT_EQ(ansi[19], label + "Total # of downloads...................: " + value + "44" + erase);
  EXPECT_EQ(ansi[20], label + "Total file areas.......................: " + value + "1" + erase);

  auto script = linesOf(readFile(graphics + "tallyup.tqz"));
  ASSERT_EQ(script.size(), 41u);
  // The last eight of the 41 lines carry the values. Their order counts: the total size comes
  // last, although its 225 lies between the 205 and 245 of earlier lines.
  EXPECT_EQ(joined(script, 33),
            "BIT,175,75,SYS_7X16,Alice Ames\r\n"
            "BIT,175,95,SYS_7X16,Bob Burns\r\n"
            "BIT,175,115,SYS_7X16,Doe, John  Q\r\n"
            "BIT,200,160,SYS_7X16,POPULAR.ZIP\r\n"
            "BIT,230,205,SYS_7X16,3\r\n"
            "BIT,230,245,SYS_7X16,44\r\n"
            "BIT,230,265,SYS_7X16,1\r\n"
            "BIT,230,225,SYS_7X16,3 Megs\r\n");
}

}  // namespace
