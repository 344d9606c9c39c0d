// A board's own DOSBox configuration, split into what the bridge keeps: its
// settings, and of its start-up section only the lines that mount drives and
// set the path and variables.
#pragma once

#include <string>
#include <vector>

namespace dosbox_bridge {

/// The parts of a board's configuration the bridge keeps.
struct BoardConf {
  std::string settings;                 ///< every line outside [autoexec], as written
  std::vector<std::string> startLines;  ///< the kept [autoexec] lines, in order
  std::vector<char> mountedLetters;     ///< drive letters those lines mount (upper case)
};

/// Splits a configuration's text. Mount lines for `ownLetter` are dropped:
/// that drive is always the bridge's drive folder.
BoardConf splitBoardConf(const std::string& text, char ownLetter);

}  // namespace dosbox_bridge
