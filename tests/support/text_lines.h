// Splitting a file or a captured text into its lines, and looking at its end.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// The lines of `text`, each without its `ending`; a last piece that has no
/// ending is not a line and is left out.
inline std::vector<std::string> splitLines(const std::string& text,
                                           const std::string& ending = "\r\n") {
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = text.find(ending, start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + ending.size();
  }
  return lines;
}

/// True when `text` ends with `tail`.
inline bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace testing_support
