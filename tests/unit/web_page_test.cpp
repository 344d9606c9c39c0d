// The web page's own text: the time of the run in both its forms, whatever
// the zone's offset, and every character HTML would read written as a
// character reference, in the title and on the screen.
#include "bulletin/web_page.h"

#include <gtest/gtest.h>

#include <string>

#include "core/board_stats.h"
#include "support/temp_drive.h"

namespace {

using testing_support::readFile;
using testing_support::TempDrive;

bulletin::AnsiScreen screen;
bulletin::WebFile web;

std::string writtenPage(const std::string& ansi, const core::BoardStats& stats,
                        const platform::WallClock& clock) {
  static TempDrive folder;
  bulletin::drawAnsiScreen(reinterpret_cast<const std::uint8_t*>(ansi.data()), ansi.size(), screen);
  EXPECT_EQ(bulletin::beginWebFile(web, folder.path().c_str(), "page.html"), 0);
  bulletin::appendWebPage(web, screen, stats, clock);
  EXPECT_EQ(bulletin::finishWebFile(web), 0);
  return readFile(folder.at("page.html"));
}

core::BoardStats statsWithNames() {
  core::BoardStats stats;
  core::resetStats(stats);
  stats.topUploader.assign("<i>&'\"");
  stats.topDownloader.assign("Line\r\nEnd\x1a\x1b");
  stats.topCaller.assign("\x82t\xe9");
  stats.totalFiles = 12;
  stats.totalSize = 3;
  stats.sizeUnit.assign(" Megs");
  stats.totalDownloads = 40;
  stats.areaCount = -1;
  return stats;
}

TEST(WebPageText, TimeOfTheRunWithTheZonesOffset) {
  const struct {
    platform::WallClock clock;
    const char* shown;
    const char* machine;
  } cases[] = {
      {{2026, 1, 2, 3, 4, 5, -330}, "2026-01-02 03:04 -05:30", "2026-01-02T03:04:05-05:30"},
      {{2031, 12, 31, 23, 59, 59, 0}, "2031-12-31 23:59 +00:00", "2031-12-31T23:59:59+00:00"},
      {{2026, 6, 15, 12, 0, 9, 765}, "2026-06-15 12:00 +12:45", "2026-06-15T12:00:09+12:45"},
  };
  for (const auto& c : cases) {
    const std::string page = writtenPage("x", statsWithNames(), c.clock);
    EXPECT_NE(page.find(std::string("<title>Board statistics, ") + c.shown + ": "),
              std::string::npos)
        << c.shown;
    EXPECT_NE(page.find(std::string("<time datetime=\"") + c.machine + "\">" + c.shown + "</time>"),
              std::string::npos)
        << page;
  }
}

TEST(WebPageText, NamesAndGlyphsAreWrittenAsThemselves) {
  const std::string page =
      writtenPage("<>&\"'\xb3\x01", statsWithNames(), {2026, 1, 2, 3, 4, 5, 0});
  EXPECT_NE(page.find(": 12 files (3 Megs), 40 downloads, -1 file areas; top uploader "
                      "&lt;i&gt;&amp;&#39;&quot;, top downloader Line  End  , top caller "
                      "\xc3\xa9t\xce\x98, most popular file N/A</title>"),
            std::string::npos)
      << page;
  // The screen's row: the text in one run, the box line as drawing a screen
  // reader passes over, then the control byte's glyph.
  EXPECT_NE(page.find("<pre><span class=\"f7\">&lt;&gt;&amp;&quot;&#39;</span>"
                      "<span class=\"f7\" aria-hidden=\"true\">\xe2\x94\x82</span>"
                      "<span class=\"f7\">\xe2\x98\xba</span></pre>"),
            std::string::npos)
      << page;
}

}  // namespace
