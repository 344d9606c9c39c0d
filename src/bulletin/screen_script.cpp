// The graphics screen script that the board package's compiler turns into a screen:
// 41 command lines, the last eight ending in the statistics.
#include "board/dos_paths.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/bulletins.h"
#include "core/copyright.h"

namespace bulletin {

namespace {

BulletinWriter writer;

// The drawing commands before the statistics, one line each.
constexpr const char* kFixedLines[] = {
    "WIN,0,0,600,380,TALLYUP,0",
    "BOR,0,0,25",
    "INT,0,0,25",
    "STY,0",
    "MON,139,12,560,224,437,348,15,136,BOSSFONT,TALLYUP",
    "BOR,21,63,63",
    // v1.1 is the original DOS program's version, kept as it was drawn.
    "BIT,20,5,SYS_7X16,TALLYUP v1.1",
    nullptr,  // the copyright line
    "BOR,42,0,42",
    "BOR,63,21,63",
    "BTN,525,290,585,345,1,E",
    "INT,1,1,1",
    "MON,532,303,577,303,577,336,532,336,BOSSFONT,EXIT",
    "BOR,42,0,42",
    "INT,42,0,42",
    "POL",
    "LIN,479,90,444,126",
    "LIN,444,126,565,176",
    "LIN,565,176,479,90",
    "END",
    "BOR,0,0,42",
    "INT,0,0,42",
    "ELL,460,75,500,75,500,115,460,115",
    "BOR,63,63,21",
    "BIT,45,75,SYS_7X16,Top Uploader....",
    "BIT,45,95,SYS_7X16,Top Downloader....",
    "BIT,45,115,SYS_7X16,Top Caller....",
    "BIT,45,160,SYS_7X16,Most Popular File....",
    "BIT,45,205,SYS_7X16,Total Files on System....",
    "BIT,45,225,SYS_7X16,Total File Size....",
    "BIT,45,245,SYS_7X16,Total Downloads....",
    "BIT,45,265,SYS_7X16,Total File Areas....",
    "BOR,61,61,61",
};

template <std::size_t N>
void appendNameLine(const char* command, const text::ShortString<N>& value) {
  appendText(writer, command);
  appendName(writer, value);
  appendLineEnd(writer);
}

void appendNumberLine(const char* command, std::int64_t value) {
  appendText(writer, command);
  appendNumber(writer, value);
  appendLineEnd(writer);
}

}  // namespace

void writeScreenScript(const core::BoardStats& stats) {
  createBulletin(writer, board::kScreenScriptPath);
  for (const char* line : kFixedLines) {
    if (line == nullptr) {
      appendText(writer, "BIT,385,5,SYS_7X16,");
      appendText(writer, core::kCopyrightNotice);
    } else {
      appendText(writer, line);
    }
    appendLineEnd(writer);
  }
  appendNameLine("BIT,175,75,SYS_7X16,", stats.topUploader);
  appendNameLine("BIT,175,95,SYS_7X16,", stats.topDownloader);
  appendNameLine("BIT,175,115,SYS_7X16,", stats.topCaller);
  appendNameLine("BIT,200,160,SYS_7X16,", stats.mostPopularFile);
  appendNumberLine("BIT,230,205,SYS_7X16,", stats.totalFiles);
  appendNumberLine("BIT,230,245,SYS_7X16,", stats.totalDownloads);
  appendNumberLine("BIT,230,265,SYS_7X16,", stats.areaCount);
  // The size comes last, after the file areas, with its unit right after it.
  appendText(writer, "BIT,230,225,SYS_7X16,");
  appendNumber(writer, stats.totalSize);
  appendText(writer, stats.sizeUnit);
  appendLineEnd(writer);
  closeBulletin(writer);
}

}  // namespace bulletin
