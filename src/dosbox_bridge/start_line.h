// One line of a board's [autoexec] section, judged the way DOSBox's shell
// would run it: kept only when it is a mount, imgmount, path or set line that
// can neither redirect, pipe, break into two lines nor touch the bridge's own
// drive. The lines a board's usual configuration holds for its own start (its
// drive mounted on the folder the bridge mounts, the change to that drive,
// `cd`) are dropped quietly.
#pragma once

#include <string>
#include <vector>

namespace dosbox_bridge {

/// What the bridge makes of a start-up line.
struct StartLineVerdict {
  bool kept = false;
  std::string reason;         ///< why it is dropped ("" when kept)
  std::vector<char> letters;  ///< every drive letter a kept mount line names (upper case)
  bool quiet = false;         ///< dropped, but the usual: no line is written for it
  bool startsBoard = false;   ///< a drive change or `cd`: the board's own start begins
};

/// Judges a start-up line as DOSBox's configuration reader hands it over
/// (trimmed). `ownLetter` is the bridge's drive letter, `ownFolder` the drive
/// folder it mounts there ("": a mount of that letter is never the usual).
StartLineVerdict judgeStartLine(const std::string& line, char ownLetter,
                                const std::string& ownFolder = "");

/// The words of a DOS program's command line as DOSBox splits them: at
/// blanks, a double quote at a word's start running to the next one.
std::vector<std::string> dosboxWords(const std::string& commandLine);

}  // namespace dosbox_bridge
