// The rows below the banner that a run which went all the way leaves on an
// 80 x 25 screen, as a terminal shows them (trailing blanks dropped).
#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// Rows 13 to 25 after a full run whose last area was `lastArea` and whose
/// user scan ended on user `lastUser`; the cursor is then at column 1, row 22.
inline std::vector<std::string> finishedRunRows(const std::string& lastArea,
                                                const std::string& lastUser) {
  return {"   Gathering data from: " + lastArea,
          "",
          "   Searching User # " + lastUser,
          "",
          "   Compiling ANSI Data....",
          "",
          "   Compiling ASCII Data....",
          "",
          "   Compiling Tel-QZ Data....",
          "",
          "",
          "",
          ""};
}

}  // namespace testing_support
