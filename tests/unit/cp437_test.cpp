/*
 * Checks the code page 437 conversion in its two forms, as a code point and as UTF-8 bytes: the
 * whole table for range and uniqueness, a sample of glyphs for their exact bytes.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace text;

namespace {

TEST(Cp437, EveryByteIsAGlyphAndNoneAControlCharacter) {
  std::set<std::uint16_t> points;
  for (int byte = 1; byte < 256; ++byte) {
    std::uint16_t point = cp437CodePoint(static_cast<std::uint8_t>(byte));
    EXPECT_GE(point, 0x20) << byte;
    EXPECT_NE(point, 0x7F) << byte;
    EXPECT_FALSE(point >= 0x80 && point < 0xA0) << byte;
    points.insert(point);
  }
  EXPECT_EQ(points.size(), 255u);  // no two bytes look alike
  EXPECT_EQ(cp437CodePoint(0), 0x20);

  const struct {
    int byte;
    const char* utf8;
  } glyphs[] = {{1, "☺"},   {7, "•"},   {8, "◘"},   {10, "◙"},  {13, "♪"},      {27, "←"},
                {127, "⌂"}, {128, "Ç"}, {176, "░"}, {196, "─"}, {219, "█"},     {220, "▄"},
                {221, "▌"}, {222, "▐"}, {223, "▀"}, {254, "■"}, {255, "\u00A0"}};
  for (const auto& g : glyphs) {
    char out[kGlyphRoom];
    // What cp437Utf8 returns bounds the string, so the check does not depend on a terminating zero
    // in out.
    EXPECT_EQ(std::string(out, cp437Utf8(static_cast<std::uint8_t>(g.byte), out)), g.utf8)
        << g.byte;
  }
}

}  // namespace
