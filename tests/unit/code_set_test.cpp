#include "text/code_set.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437.h"

using namespace text;

namespace {

TEST(CodeSet, LocaleNamesAsTheLocalesAndTheConsolesGiveThem) {
  const struct {
    const char* name;
    CodeSet codeSet;
  } cases[] = {{"UTF-8", CodeSet::kUtf8},       {"utf8", CodeSet::kUtf8},
               {"CP65001", CodeSet::kUtf8},     {"IBM437", CodeSet::kCp437},
               {"CP437", CodeSet::kCp437},      {"ibm-437", CodeSet::kCp437},
               {"437", CodeSet::kCp437},        {"ANSI_X3.4-1968", CodeSet::kAscii},
               {"ISO-8859-1", CodeSet::kAscii}, {"CP850", CodeSet::kAscii},
               {"UTF-16", CodeSet::kAscii},     {"", CodeSet::kAscii},
               {"IBM4370", CodeSet::kAscii}};
  // The number must match whole: IBM437 and 437 are recognised, while IBM4370 falls back to ASCII.
  for (const auto& c : cases) EXPECT_EQ(codeSetNamed(c.name), c.codeSet) << c.name;
  EXPECT_EQ(codeSetNamed(nullptr), CodeSet::kAscii);
}

TEST(CodeSet, EveryGlyphHasAPrintableAsciiStandInOfItsKind) {
  for (int byte = 0; byte < 256; ++byte) {
    const char standIn = asciiStandIn(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(standIn >= 32 && standIn < 127) << byte;
    if (byte >= 32 && byte < 127) {
      // Printable ASCII has to stand for itself, so ordinary text comes through unchanged.
      EXPECT_EQ(standIn, byte);
    }
  }
  const struct {
    int byte;
    char standIn;
  } kinds[] = {{0, ' '},   {1, 'o'},   {24, '^'},  {127, '^'}, {128, 'C'}, {130, 'e'},
               {154, 'U'}, {164, 'n'}, {176, '#'}, {177, '#'}, {178, '#'}, {179, '|'},
               {186, '|'}, {196, '-'}, {205, '='}, {191, '+'}, {197, '+'}, {206, '+'},
               {218, '+'}, {219, '#'}, {220, '#'}, {221, '#'}, {222, '#'}, {223, '#'},
               {224, 'a'}, {225, 'B'}, {241, '+'}, {254, '#'}, {255, ' '}};
  for (const auto& k : kinds) EXPECT_EQ(asciiStandIn(k.byte), k.standIn) << k.byte;
}

TEST(CodeSet, EachCodeSetWritesOneGlyphForEveryByteAndNoControlCharacter) {
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    char out[kGlyphRoom];
    char utf8[kGlyphRoom];
    // The encoder returns a length, which bounds the string, so neither buffer needs a terminating
    // zero.
    EXPECT_EQ(std::string(out, encodeGlyph(CodeSet::kUtf8, byte, out)),
              std::string(utf8, cp437Utf8(byte, utf8)));
    ASSERT_EQ(encodeGlyph(CodeSet::kAscii, byte, out), 1u);
    EXPECT_EQ(out[0], asciiStandIn(byte));
    // Code page 437 as it stands, but for the bytes a terminal would act on.
    ASSERT_EQ(encodeGlyph(CodeSet::kCp437, byte, out), 1u);
    const bool acts = value < 32 || value == 127;
    EXPECT_EQ(static_cast<std::uint8_t>(out[0]), acts ? asciiStandIn(byte) : byte) << value;
  }
}

}  // namespace
