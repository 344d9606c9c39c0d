// Reading the console's screen model in unit tests: rows as UTF-8 text, so
// expected rows can be written with the glyphs a person sees.
#pragma once

#include <string>

#include "console/screen_model.h"
#include "text/cp437.h"

namespace testing_support {

/// The row's glyphs from column `from` to `to` (counted from 1) in UTF-8.
inline std::string screenRow(int row, int from = 1, int to = -1) {
  if (to < 0) to = console::screenModel().columns;
  std::string text;
  for (int column = from; column <= to; ++column) {
    char glyph[text::kGlyphRoom];
    text.append(glyph, text::cp437Utf8(console::screenCell(column, row).glyph, glyph));
  }
  return text;
}

/// The row as text without its trailing blanks.
inline std::string screenRowTrimmed(int row) {
  std::string text = screenRow(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace testing_support
