// A board's own DOSBox configuration, read as DOSBox 0.74 reads it (the same
// trimming, the same section headers, the same line breaks) and split into
// what the bridge keeps: its settings, and of its start-up section only the
// lines judged harmless (start_line.h).
#pragma once

#include <string>
#include <vector>

namespace dosbox_bridge {

/// A start-up line the bridge does not run, and why.
struct DroppedLine {
  std::string line;
  std::string reason;
};

/// The parts of a board's configuration the bridge keeps.
struct BoardConf {
  std::string settings;                 ///< the settings lines, each under its section's header
  std::vector<std::string> startLines;  ///< the kept [autoexec] lines, in order
  std::vector<char> mountedLetters;     ///< drive letters those lines name (upper case)
  std::vector<DroppedLine> dropped;     ///< the [autoexec] lines left out
};

/// Splits a configuration's text (no NUL bytes: the caller refuses those).
/// Start-up lines naming `ownLetter` are dropped: that drive is always the
/// bridge's drive folder.
BoardConf splitBoardConf(const std::string& confText, char ownLetter);

}  // namespace dosbox_bridge
