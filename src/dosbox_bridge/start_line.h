// One line of a board's [autoexec] section, judged the way DOSBox's shell
// would run it: kept only when it is a mount, imgmount, path or set line that
// can neither redirect, pipe, break into two lines nor touch the bridge's own
// drive.
#pragma once

#include <string>
#include <vector>

namespace dosbox_bridge {

/// What the bridge makes of a start-up line.
struct StartLineVerdict {
  bool kept = false;
  std::string reason;         ///< why it is dropped ("" when kept)
  std::vector<char> letters;  ///< every drive letter a kept mount line names (upper case)
};

/// Judges a start-up line as DOSBox's configuration reader hands it over
/// (trimmed). `ownLetter` is the bridge's drive letter.
StartLineVerdict judgeStartLine(const std::string& line, char ownLetter);

/// The words of a DOS program's command line as DOSBox splits them: at
/// blanks, a double quote at a word's start running to the next one.
std::vector<std::string> dosboxWords(const std::string& commandLine);

}  // namespace dosbox_bridge
