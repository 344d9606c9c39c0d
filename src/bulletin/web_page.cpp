#include "bulletin/web_page.h"

#include <cstdint>

#include "bulletin/bulletin_writer.h"
#include "text/cp437.h"
#include "text/decimal.h"

namespace bulletin {

namespace {

// The PC's sixteen colours, by attribute number, as a VGA shows them.
constexpr const char* kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// The screen is one block of 80 character cells a row, 16 pixels high, on
// black; around it the page is a dark grey. A background other than black is
// given per run of text (b1 to b7), so black runs never paint over the
// neighbouring rows' glyphs.
constexpr char kStyleStart[] =
    "html{background:#1c1c1c;color:#aaaaaa}"
    "body{margin:0;padding:24px 8px;font:16px/1.5 sans-serif}"
    "main{display:flex;flex-direction:column;align-items:center}"
    "pre{margin:0;padding:0;width:80ch;background:#000000;color:#aaaaaa;white-space:pre;"
    "font:16px/16px \"DejaVu Sans Mono\",\"Liberation Mono\",\"Courier New\",monospace}"
    "p{margin:12px 0 0}";

void appendNumber(WebFile& web, std::int64_t value) {
  char digits[text::kDecimalRoom];
  appendWeb(web, digits, text::formatDecimal(value, digits));
}

// A number of at least two digits.
void appendTwoDigits(WebFile& web, int value) {
  if (value >= 0 && value < 10) appendWeb(web, "0");
  appendNumber(web, value);
}

// The characters HTML would read as markup, and their references.
struct HtmlReference {
  std::uint8_t byte;
  const char* reference;
};
constexpr HtmlReference kHtmlReferences[] = {
    {'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}, {'"', "&quot;"}, {'\'', "&#39;"}};

// A code page 437 byte as its character, escaped where HTML would read it.
void appendGlyph(WebFile& web, std::uint8_t byte) {
  for (const HtmlReference& escaped : kHtmlReferences) {
    if (escaped.byte == byte) return appendWeb(web, escaped.reference);
  }
  char glyph[text::kGlyphRoom];
  appendWeb(web, glyph, text::cp437Utf8(byte, glyph));
}

// A name from the board's data, as the bulletins carry it.
void appendName(WebFile& web, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) appendGlyph(web, nameByte(bytes[i]));
}

// "2026-12-25 23:05" and the zone's offset, "+01:00"; with `machine`, the form
// of a time element's datetime ("2026-12-25T23:05:09+01:00").
void appendTime(WebFile& web, const platform::WallClock& clock, bool machine) {
  appendNumber(web, clock.year);
  appendWeb(web, "-");
  appendTwoDigits(web, clock.month);
  appendWeb(web, "-");
  appendTwoDigits(web, clock.day);
  appendWeb(web, machine ? "T" : " ");
  appendTwoDigits(web, clock.hour);
  appendWeb(web, ":");
  appendTwoDigits(web, clock.minute);
  if (machine) {
    appendWeb(web, ":");
    appendTwoDigits(web, clock.second);
  }
  int offset = clock.utcOffsetMinutes;
  appendWeb(web, offset < 0 ? (machine ? "-" : " -") : (machine ? "+" : " +"));
  if (offset < 0) offset = -offset;
  appendTwoDigits(web, offset / 60);
  appendWeb(web, ":");
  appendTwoDigits(web, offset % 60);
}

void appendTitle(WebFile& web, const core::BoardStats& stats, const platform::WallClock& clock) {
  appendWeb(web, "<title>Board statistics, ");
  appendTime(web, clock, false);
  appendWeb(web, ": ");
  appendNumber(web, stats.totalFiles);
  appendWeb(web, " files (");
  appendNumber(web, stats.totalSize);
  appendName(web, stats.sizeUnit.data(), stats.sizeUnit.size());
  appendWeb(web, "), ");
  appendNumber(web, stats.totalDownloads);
  appendWeb(web, " downloads, ");
  appendNumber(web, stats.areaCount);
  appendWeb(web, " file areas");
  const struct {
    const char* label;
    const std::uint8_t* bytes;
    std::size_t count;
  } names[] = {
      {"; top uploader ", stats.topUploader.data(), stats.topUploader.size()},
      {", top downloader ", stats.topDownloader.data(), stats.topDownloader.size()},
      {", top caller ", stats.topCaller.data(), stats.topCaller.size()},
      {", most popular file ", stats.mostPopularFile.data(), stats.mostPopularFile.size()},
  };
  for (const auto& name : names) {
    appendWeb(web, name.label);
    appendName(web, name.bytes, name.count);
  }
  appendWeb(web, "</title>\n");
}

// One rule a colour from `first` to `last`: ".f3{color:#aa5500}" and such.
void appendColourRules(WebFile& web, const char* prefix, const char* property, int first,
                       int last) {
  for (int colour = first; colour <= last; ++colour) {
    appendWeb(web, prefix);
    appendNumber(web, colour);
    appendWeb(web, property);
    appendWeb(web, kPalette[colour]);
    appendWeb(web, "}");
  }
}

void appendStyle(WebFile& web) {
  appendWeb(web, "<style>");
  appendWeb(web, kStyleStart);
  appendColourRules(web, ".f", "{color:", 0, 15);
  appendColourRules(web, ".b", "{background:", 1, 7);
  appendWeb(web, "</style>\n");
}

// Box lines, blocks, shades and the square: drawing, not words, which a
// screen reader is told to pass over.
bool isDrawing(std::uint8_t glyph) { return (glyph >= 176 && glyph <= 223) || glyph == 254; }

bool isBlank(std::uint8_t glyph) { return glyph == ' ' || glyph == 0 || glyph == 255; }

// One run of cells in one colour: text, or drawing hidden from screen readers.
struct Run {
  std::uint8_t attribute;
  bool drawing;
};

void openRun(WebFile& web, Run run) {
  appendWeb(web, "<span class=\"f");
  appendNumber(web, run.attribute & 0x0f);
  const int background = (run.attribute >> 4) & 0x07;
  if (background != 0) {
    appendWeb(web, " b");
    appendNumber(web, background);
  }
  appendWeb(web, run.drawing ? "\" aria-hidden=\"true\">" : "\">");
}

// A row's cells as runs; a blank goes with the run before it where it has
// that run's background, so words are not cut into pieces.
void appendRow(WebFile& web, const platform::ScreenCell* cells, int length) {
  bool open = false;
  Run current{};
  for (int column = 0; column < length; ++column) {
    const platform::ScreenCell cell = cells[column];
    const bool blank = isBlank(cell.glyph);
    Run next{cell.attribute, isDrawing(cell.glyph)};
    const bool sameBackground = open && ((next.attribute ^ current.attribute) & 0x70) == 0;
    const bool joins =
        open && (blank ? sameBackground
                       : next.attribute == current.attribute && next.drawing == current.drawing);
    if (!joins) {
      if (open) appendWeb(web, "</span>");
      if (blank) next.drawing = false;
      openRun(web, next);
      current = next;
      open = true;
    }
    appendGlyph(web, cell.glyph);
  }
  if (open) appendWeb(web, "</span>");
}

}  // namespace

void appendWebPage(WebFile& web, const AnsiScreen& screen, const core::BoardStats& stats,
                   const platform::WallClock& clock) {
  appendWeb(web,
            "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  appendTitle(web, stats, clock);
  appendStyle(web);
  appendWeb(web, "</head>\n<body>\n<main>\n<pre>");
  for (int row = 0; row < screen.rows; ++row) {
    if (row > 0) appendWeb(web, "\n");
    appendRow(web, screen.cells[row], screen.length[row]);
  }
  appendWeb(web, "</pre>\n<p>Written by tallyup on <time datetime=\"");
  appendTime(web, clock, true);
  appendWeb(web, "\">");
  appendTime(web, clock, false);
  appendWeb(web, "</time></p>\n</main>\n</body>\n</html>\n");
}

}  // namespace bulletin
