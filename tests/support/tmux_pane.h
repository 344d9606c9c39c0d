// A program run in a real terminal: a detached tmux session of its own (its
// own server socket in a folder of its own, so parallel tests never meet),
// read back with capture-pane. The server is killed and its folder removed
// when the pane goes.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// One cell as the terminal shows it: SGR colour numbers (-1 for the
/// terminal's default) and blinking.
struct PaneCell {
  std::string glyph;  ///< UTF-8
  int foreground = -1;
  int background = -1;
  bool blink = false;
};

class TmuxPane {
 public:
  /// Starts `script` (run by sh) in a pane of the given size.
  TmuxPane(const std::string& script, int columns = 80, int rows = 25);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  /// The rows as text, trailing blanks dropped, one string per row.
  std::vector<std::string> rows() const;
  /// The rows cell by cell with their colours.
  std::vector<std::vector<PaneCell>> cells() const;
  /// The cursor, counted from 1.
  int cursorColumn() const;
  int cursorRow() const;
  /// Sends a key as tmux names it ("C-c").
  void sendKey(const std::string& key) const;
  /// From now on, every byte the pane's programs send the terminal is also
  /// appended to the file at `path`.
  void pipeOutputTo(const std::string& path) const;
  /// Gives the pane a new size; its programs get SIGWINCH.
  void resize(int columns, int rows) const;
  /// Waits up to `seconds` for a file to exist and be non-empty.
  static bool waitForFile(const std::string& path, double seconds);

 private:
  std::string tmux(const std::string& arguments) const;
  std::string socket_;
  std::string folder_;
};

/// The terminal the screen tests run tallyup in unless they say otherwise,
/// as environment entries for `env -i`: today's usual terminal, in UTF-8.
inline constexpr char kTodaysTerminal[] = "TERM=xterm-256color LANG=C.UTF-8";

/// Quotes a text for sh.
std::string shellQuoted(const std::string& text);

}  // namespace testing_support
