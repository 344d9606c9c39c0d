// What DOS answered on the screen when it could not run a command: the
// shell's own words, read from the screen the command line left, since
// DOSBox sets no ERRORLEVEL for them.
#pragma once

#include <string>

namespace dosbox_bridge {

/// DOS's answer to a command it could not run.
struct DosAnswer {
  std::string line;     ///< the screen's line as shown ("" when DOS answered nothing of the kind)
  std::string command;  ///< the command it names ("" when the answer names none)
};

/// The first line of `screen` (screenText's lines) that is "Illegal command:
/// NAME.", "File not found" or "Bad command or file name".
DosAnswer findDosAnswer(const std::string& screen);

}  // namespace dosbox_bridge
