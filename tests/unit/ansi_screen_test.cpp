// The ANSI bulletin's screen as cells: the sequences the bulletin uses, and
// the terminal's rules for wrapping and erasing, give the rows and colours a
// caller sees.
#include "bulletin/ansi_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bulletin::AnsiScreen;

AnsiScreen screen;

void draw(const std::string& ansi) {
  bulletin::drawAnsiScreen(reinterpret_cast<const std::uint8_t*>(ansi.data()), ansi.size(), screen);
}

// A row's text, its cells up to the row's length.
std::string rowText(int row) {
  std::string text;
  for (int column = 0; column < screen.length[row]; ++column) {
    text += static_cast<char>(screen.cells[row][column].glyph);
  }
  return text;
}

TEST(AnsiScreen, ColoursBecomePcAttributes) {
  const struct {
    const char* ansi;
    std::uint8_t attribute;
  } cases[] = {
      {"x", 0x07},                   // light grey on black at the start
      {"\x1b[31mx", 0x04},           // SGR red is the PC's 4
      {"\x1b[34mx", 0x01},           // SGR blue is the PC's 1
      {"\x1b[1;33mx", 0x0e},         // bold brown is yellow
      {"\x1b[1m\x1b[34mx", 0x09},    // bold stays across a colour change
      {"\x1b[0;1;37mx", 0x0f},       //
      {"\x1b[1;36m\x1b[0mx", 0x07},  // 0 resets colours and bold
      {"\x1b[44;32mx", 0x12},        // background blue, foreground green
      {"\x1b[5;31mx", 0x84},         // blink
      {"\x1b[1;32m\x1b[22mx", 0x02},
      {"\x1b[mx", 0x07},
  };
  for (const auto& c : cases) {
    draw(c.ansi);
    EXPECT_EQ(screen.cells[0][0].glyph, 'x') << c.ansi + 1;
    EXPECT_EQ(screen.cells[0][0].attribute, c.attribute) << c.ansi + 1;
  }
}

TEST(AnsiScreen, CursorMovesErasingAndLineEnds) {
  const struct {
    std::string ansi;
    std::vector<std::string> rows;
  } cases[] = {
      {"ab\r\ncd\r\n", {"ab", "cd"}},
      {"ab\r\n\r\ncd", {"ab", "", "cd"}},
      {"abc\r\n\x1b[1A\x1b[1CX\r\n", {"aXc"}},
      {"abcdef\x1b[3D\x1b[K\r\n", {"abc"}},
      {"abc\x1b[2CZ", {"abc  Z"}},
      {"ab\x1b[1A\x1b[99CZ", {"ab" + std::string(77, ' ') + "Z"}},  // up stops at the top
      {"x\x1b[3;4HY", {"x", "", "   Y"}},
      {"ab\x1b[40m\x1b[K", {"ab"}},
      {"ab\x1a"
       "cd",
       {"ab"}},  // the end of the file
      {"a\x1b"
       "b",
       {"ab"}},                                    // a lone escape is passed over
      {"\x01\x07\x09\xfe", {"\x01\x07\x09\xfe"}},  // control bytes are glyphs
  };
  for (const auto& c : cases) {
    draw(c.ansi);
    std::vector<std::string> rows;
    for (int row = 0; row < screen.rows; ++row) rows.push_back(rowText(row));
    EXPECT_EQ(rows, c.rows) << c.ansi;
  }
}

TEST(AnsiScreen, LastColumnWrapsOnlyWithTheNextGlyph) {
  const std::string full(80, 'a');
  draw(full + "\r\nb");  // 80 glyphs then a line end: no empty row between
  ASSERT_EQ(screen.rows, 2);
  EXPECT_EQ(rowText(0), full);
  EXPECT_EQ(rowText(1), "b");

  draw(full + "bc\x1b[40m\x1b[K\r\nd");  // a longer row goes on below
  ASSERT_EQ(screen.rows, 3);
  EXPECT_EQ(rowText(1), "bc");
  EXPECT_EQ(rowText(2), "d");

  // The erase takes the background in force.
  draw("ab\x1b[41m\x1b[K");
  EXPECT_EQ(screen.cells[0][2].attribute, 0x47);
  EXPECT_EQ(screen.cells[0][79].attribute, 0x47);
}

}  // namespace
