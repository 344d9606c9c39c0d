// A DOS drive letter as a word names it, read the one way for the bridge's
// own setting and for the mount lines of a board's configuration.
#pragma once

#include <string>

#include "text/ascii_case.h"

namespace dosbox_bridge {

/// The drive letter a word names ("c", "C:"), upper case, or 0 for anything
/// else.
inline char driveLetterNamed(const std::string& word) {
  if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':')) return 0;
  const char c = text::asciiUpper(word[0]);
  return text::isAsciiLetter(c) ? c : 0;
}

}  // namespace dosbox_bridge
