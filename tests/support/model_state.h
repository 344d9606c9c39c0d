// The console's whole screen model as one string (cells, cursor, colour), to
// compare two ways of drawing the same screen. Unit tests only: it reads the
// model in the test's own process.
#pragma once

#include <string>

#include "console/screen_model.h"

namespace testing_support {

inline std::string modelState() {
  const console::ScreenModel& screen = console::screenModel();
  std::string state;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      state += static_cast<char>(screen.cells[row][column].glyph);
      state += static_cast<char>(screen.cells[row][column].attribute);
    }
  }
  return state + std::to_string(screen.cursorColumn) + "," + std::to_string(screen.cursorRow) +
         "," + std::to_string(screen.attribute);
}

}  // namespace testing_support
