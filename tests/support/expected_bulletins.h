// The bytes the three bulletins must hold for given statistics, built from
// the layouts' literals, for tests that run the program and read its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/logo.h"
#include "core/copyright.h"

namespace testing_support {

/// The statistics as the bulletins show them.
struct BulletinValues {
  std::string topUploader, topDownloader, topCaller, mostPopularFile;
  std::int64_t totalFiles, totalSize;
  // Put straight after the size with no separator, so a blank between the two has to be part of
  // this string.
  std::string sizeUnit;
  std::int64_t totalDownloads, areaCount;
};

// A count of zero or less gives an empty string.
inline std::string repeated(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

/// The twelve rows below the frame's top, each with its value.
inline std::vector<std::string> statisticRows(const BulletinValues& v) {
  // Each label with its indent fills exactly 50 columns: 9 blanks, then 41 characters up to and
  // including the blank after the colon. expectedAnsiFromNotice cuts the rows at those places, so
  // a label of another length would shift its colour codes.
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

inline std::string logoRow(std::size_t row) {
  // The length is passed explicitly, so the row needs no terminator and is taken at its full
  // width.
  return std::string(reinterpret_cast<const char*>(bulletin::kLogo.cells[row]),
                     bulletin::kLogoWidth);
}

inline std::string copyrightRow() { return std::string(26, ' ') + core::kCopyrightNotice; }

/// The plain frame's top or bottom edge.
inline std::string asciiFrame(bool top) {
  // Both edges are 73 columns wide: 6 blanks, a corner, 65 columns and a corner. The right-hand
  // part differs, with 16 double and 8 single line characters at the top but 15 and 9 at the
  // bottom, 24 either way.
  return "      " + std::string(top ? "\xD6" : "\xD3") + repeated("\xC4", 10) +
         repeated("\xCD", 12) + " " + repeated("\xFE", 17) + " " + repeated("\xCD", top ? 16 : 15) +
         repeated("\xC4", top ? 8 : 9) + (top ? "\xB7" : "\xBD");
}

/// The whole ASCII bulletin.
inline std::string expectedAsciiBulletin(const BulletinValues& v) {
  std::string file;
  for (std::size_t row = 0; row < bulletin::kLogoRows; ++row) {
    // The version text follows the last logo row on the same line, before its line end.
    file += logoRow(row) + (row == bulletin::kLogoRows - 1 ? bulletin::kLogoVersion : "") + "\r\n";
  }
  file += copyrightRow() + "\r\n" + asciiFrame(true) + "\r\n";
  for (const auto& row : statisticRows(v)) file += row + "\r\n";
  return file + asciiFrame(false) + "\r\n";
}

/// The ANSI bulletin from its ninth line (the notice) to its end.
inline std::string expectedAnsiFromNotice(const BulletinValues& v) {
  // The erase sequence selects a black background and clears from the cursor to the end of the
  // line, so it has to come after a row's text.
  const std::string esc = "\x1b", erase = esc + "[40m" + esc + "[K", line = "\xC4";
  // Draws the same characters as asciiFrame with colours between them. The single line character
  // next to each corner shares the corner's green, so the plain frame's 10 on the left are 1 + 9
  // here, and its 8 at the top right are 7 + 1.
  auto frame = [&](bool top) {
    return "      " + esc + "[32m" + (top ? "\xD6" : "\xD3") + line + esc + "[34m" +
           repeated(line, 9) + repeated("\xCD", 12) + " " + esc + "[36m" + repeated("\xFE", 17) +
           " " + esc + "[34m" + repeated("\xCD", top ? 16 : 15) + repeated(line, top ? 7 : 8) +
           esc + "[32m" + line + (top ? "\xB7" : "\xBD") + erase;
  };
  std::string file = copyrightRow() + erase + "\r\n" + frame(true) + "\r\n";
  for (const auto& row : statisticRows(v)) {
    // An empty row gets no colour codes, and the test also keeps substr(9) from throwing on it. In
    // other rows columns 0 to 8 are the indent, 9 to 49 the yellow label, and the value from
    // column 50 on is white.
    std::string coded = row.empty() ? ""
                                    : row.substr(0, 9) + esc + "[33m" + row.substr(9, 41) + esc +
                                          "[37m" + row.substr(50);
    file += coded + erase + "\r\n";
  }
  // The last line resets the attributes after its erase, so the colours do not carry over into
  // what is shown next.
  return file + frame(false) + esc + "[0m\r\n";
}

/// The whole screen script.
inline std::string expectedScreenScript(const BulletinValues& v) {
  // The order of the lines counts, since this is one string to compare whole. A label and its
  // value are separate BIT lines with the same second number, such as 45,75 and 175,75 for the top
  // uploader. The total size is written last, after the area count, although its 225 lies between
  // the 205 and 245 of lines before it.
  return "WIN,0,0,600,380,TALLYUP,0\r\n"
         "BOR,0,0,25\r\n"
         "INT,0,0,25\r\n"
         "STY,0\r\n"
         "MON,139,12,560,224,437,348,15,136,BOSSFONT,TALLYUP\r\n"
         "BOR,21,63,63\r\n"
         "BIT,20,5,SYS_7X16,TALLYUP v1.1\r\n"
         "BIT,385,5,SYS_7X16," +
         std::string(core::kCopyrightNotice) +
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
         v.topUploader + "\r\nBIT,175,95,SYS_7X16," + v.topDownloader +
         "\r\nBIT,175,115,SYS_7X16," + v.topCaller + "\r\nBIT,200,160,SYS_7X16," +
         v.mostPopularFile + "\r\nBIT,230,205,SYS_7X16," + std::to_string(v.totalFiles) +
         "\r\nBIT,230,245,SYS_7X16," + std::to_string(v.totalDownloads) +
         "\r\nBIT,230,265,SYS_7X16," + std::to_string(v.areaCount) + "\r\nBIT,230,225,SYS_7X16," +
         std::to_string(v.totalSize) + v.sizeUnit + "\r\n";
}

}  // namespace testing_support
