/*
 * Drives tmux through shell commands and turns its captured screen into rows, cells and cursor
 * positions. The constructor writes the configuration and script before starting the server, and
 * each later call reaches that server through the socket in the same folder. For cells, escape
 * sequences update a running colour state that is copied into each character read.
 */
#include "support/tmux_pane.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/temp_drive.h"

namespace testing_support {
namespace {

std::string runCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen");
  char chunk[4096];
  std::size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  // The exit status is dropped, so a failed command shows only in its output, which may be empty.
  pclose(pipe);
  return output;
}

// Unlike the shared function of this name, this one keeps a last piece without a newline. Empty
// rows in between stay too: "a\n\nb" gives "a", "" and "b".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The argument must be the first byte of a character: 0xE2 gives 3, for instance.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

void applySgr(const std::string& parameters, PaneCell& state) {
  std::vector<int> codes;
  std::size_t start = 0;
  // With <=, an empty parameter list still yields one code, 0, since ESC[m means a reset.
  while (start <= parameters.size()) {
    std::size_t end = parameters.find(';', start);
    if (end == std::string::npos) end = parameters.size();
    codes.push_back(end > start ? std::stoi(parameters.substr(start, end - start)) : 0);
    start = end + 1;
  }
  // Codes apply from left to right: "0;5;31" clears the state, then sets blinking, then foreground
  // 31.
  for (int code : codes) {
    if (code == 0) state = PaneCell{};
    if (code == 5) state.blink = true;
    if (code == 25) state.blink = false;
    if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) state.foreground = code;
    if (code == 39) state.foreground = -1;
    if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) state.background = code;
    if (code == 49) state.background = -1;
  }
}

}  // namespace

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
      // quote added and the quoting reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

TmuxPane::TmuxPane(const std::string& script, int columns, int rows) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tallyup-pane-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  folder_ = pattern;
  // The server's socket lives in the pane's folder, so it goes with it: tmux
  // leaves its socket behind when the server ends.
  socket_ = folder_ + "/tmux.socket";
  std::ofstream(folder_ + "/tmux.conf") << "set -g status off\nset -g history-limit 0\n";
  std::ofstream(folder_ + "/pane.sh") << script;
  // The script's path is quoted twice because two shells read it: the one that runs tmux, then the
  // one tmux starts for the pane. The configuration is given only here, as tmux reads it when the
  // server starts.
  tmux("-f " + shellQuoted(folder_ + "/tmux.conf") + " new-session -d -x " +
       std::to_string(columns) + " -y " + std::to_string(rows) + " " +
       shellQuoted("sh " + shellQuoted(folder_ + "/pane.sh")));
}

TmuxPane::~TmuxPane() {
  // The server must be stopped while its socket still exists, so this comes before the folder is
  // removed.
  tmux("kill-server");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string TmuxPane::tmux(const std::string& arguments) const {
  // The time limit keeps a hanging tmux from blocking the test for more than about 20 seconds.
  return runCommand("timeout 20 tmux -S " + shellQuoted(socket_) + " " + arguments +
                    " 2>/dev/null");
}

std::vector<std::string> TmuxPane::rows() const { return splitLines(tmux("capture-pane -p")); }

std::vector<std::vector<PaneCell>> TmuxPane::cells() const {
  std::vector<std::vector<PaneCell>> grid;
  PaneCell state;  // tmux carries the colour state from one row to the next
  for (const std::string& line : splitLines(tmux("capture-pane -p -e"))) {
    std::vector<PaneCell> row;
    for (std::size_t at = 0; at < line.size();) {
      if (line[at] == '\x1b' && at + 1 < line.size() && line[at + 1] == '[') {
        // The search starts after the bracket and ends at the sequence's final letter. Only "m"
        // changes the state; other sequences are skipped without making a cell.
        std::size_t end = line.find_first_of("ABCDEFGHJKSTfmhl", at + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') applySgr(line.substr(at + 2, end - at - 2), state);
        at = end + 1;
        continue;
      }
      std::size_t length = utf8Length(static_cast<unsigned char>(line[at]));
      PaneCell cell = state;
      cell.glyph = line.substr(at, length);
      row.push_back(cell);
      at += length;
    }
    grid.push_back(row);
  }
  return grid;
}

// tmux counts from 0. Without a number in its output, stoi throws.
int TmuxPane::cursorColumn() const { return std::stoi(tmux("display -p '#{cursor_x}'")) + 1; }

int TmuxPane::cursorRow() const { return std::stoi(tmux("display -p '#{cursor_y}'")) + 1; }

// The key reaches the shell unquoted, so characters special to the shell must be quoted by the
// caller.
void TmuxPane::sendKey(const std::string& key) const { tmux("send-keys " + key); }

void TmuxPane::pipeOutputTo(const std::string& path) const {
  tmux("pipe-pane -o " + shellQuoted("cat >> " + shellQuoted(path)));
}

void TmuxPane::resize(int columns, int rows) const {
  tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool TmuxPane::waitForFile(const std::string& path, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // A missing file reads as "", so it is waited for just like an empty one.
    if (!readFile(path).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace testing_support
