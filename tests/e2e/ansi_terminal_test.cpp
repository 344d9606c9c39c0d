// The ANSI bulletin shown in a real terminal: on a cleared 80-column screen it
// must show exactly the ASCII bulletin's rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "support/cp437_text.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"

namespace {

using testing_support::cp437ToUtf8;
using testing_support::readFile;
using testing_support::runTallyup;
using testing_support::TempDrive;

// Runs one tmux command on the test's own server (its socket a path in the
// test's scratch folder) and returns what it printed.
std::string tmux(const std::string& socket, const std::string& command) {
  // The empty config file keeps the user's own tmux settings out, and the timeout stops a hung
  // tmux from hanging the test. Errors come back in the same text as the output. The socket path
  // stands in single quotes, so it must not contain one.
  std::string line = "timeout 10 tmux -S '" + socket + "' -f /dev/null " + command + " 2>&1";
  std::string out;
  // The exit status is dropped, and a failed popen returns an empty string, so callers can judge
  // only by the text.
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    pclose(pipe);
  }
  return out;
}

// The separator ends a row: "a\n\nb\n" gives "a", "" and "b", with no empty fourth row. It must
// not be empty, or the loop would never advance.
std::vector<std::string> rowsOf(const std::string& text, const std::string& separator) {
  std::vector<std::string> rows;
  std::size_t start = 0, end;
  while ((end = text.find(separator, start)) != std::string::npos) {
    rows.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  if (start < text.size()) rows.push_back(text.substr(start));
  return rows;
}

TEST(AnsiTerminal, ShowsTheAsciiBulletinsRows) {
  TempDrive drive, scratch;
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}, {"POPULAR.ZIP", 5000, 40}}},
             {"\\vandor\\files\\two", {{"THREE.ARJ", 70000, 1}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}, {"Bob Burns", 9, 4, 0}};
  fixture::writeBoard(drive.path(), b);
  auto run = runTallyup({.drive = drive.path()});
  ASSERT_EQ(run.exitCode, 0) << run.standardOutput;

  const std::string graphics = drive.at("vandor/english/graphics/");
  std::vector<std::string> expected =
      rowsOf(cp437ToUtf8(readFile(graphics + "tallyup.asc")), "\r\n");
  ASSERT_EQ(expected.size(), 21u);
  const std::string shown = scratch.at("tallyup.ans.utf8");
  std::ofstream(shown, std::ios::binary) << cp437ToUtf8(readFile(graphics + "tallyup.ans"));

  const std::string socket = scratch.at("tmux.socket");
  // The sleep keeps the pane open once cat has ended, and outlasts the ten seconds of polling
  // below.
  tmux(socket, "new-session -d -x 80 -y 25 \"cat '" + shown + "'; sleep 60\"");
  std::vector<std::string> rows;
  // The session starts detached, so the first captures may come before cat has drawn anything. The
  // bulletin's last row, index 20, serves as the sign that drawing is finished. After a timeout
  // the last capture is still compared, so a failure shows what was on the screen.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // -N keeps trailing spaces, which the exact comparison of rows needs.
    rows = rowsOf(tmux(socket, "capture-pane -p -N"), "\n");
    if (rows.size() >= 21 && rows[20] == expected[20]) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Stopped before the checks, as a failing ASSERT returns at once and would leave the server
  // running.
  tmux(socket, "kill-server");

  ASSERT_GE(rows.size(), 21u);
  for (std::size_t row = 0; row < 21; ++row) EXPECT_EQ(rows[row], expected[row]) << row + 1;
  for (std::size_t row = 21; row < rows.size(); ++row) EXPECT_EQ(rows[row], "") << row + 1;
}

}  // namespace
