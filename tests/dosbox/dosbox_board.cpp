/*
 * Builds the folders that the DOSBox tests work on, runs batches of tallyup calls on a small pool
 * of threads, and finds or kills DOSBox processes by reading /proc. The environment made here
 * points TMPDIR at the scratch folder, so both the listing of that folder and a process search for
 * its path show what a run left behind. A board has to exist before its environment is handed to a
 * call.
 */
#include "dosbox/dosbox_board.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "board/board_writer.h"
#include "support/dos_programs.h"

namespace testing_support {

DosboxBoard::DosboxBoard() {
  std::filesystem::create_directories(drive());
  std::filesystem::create_directories(tmp());
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}};
  // The board comes before the compiler: an ofstream creates no folders, and it would fail
  // silently if vandor/qzdraw were not there yet.
  fixture::writeBoard(drive(), b);
  std::ofstream(onDrive("vandor/qzdraw/qzcomp.com"), std::ios::binary)
      << tailWriterCom("\\QZTAIL.TXT");
}

std::vector<std::string> DosboxBoard::environment(const std::vector<std::string>& more) const {
  std::vector<std::string> all = {"COMSPEC=" + bridgeBinary(), "PATH=/usr/bin:/bin",
                                  "TMPDIR=" + tmp(),
                                  "TALLYUP_DOSBOX_LOG=" + outer.at("dosbox.log")};
  // Entries are appended, not merged, so a name that is also set above stands in the list twice.
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

std::vector<std::string> DosboxBoard::leftInTmp() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tmp())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::vector<RunResult> runSideBySide(const std::vector<RunOptions>& calls) {
  constexpr std::size_t kAtOnce = 6;
  std::vector<RunResult> results(calls.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < kAtOnce; ++i) {
    workers.emplace_back([&] {
      // The atomic increment gives an index to one worker alone, so the writes to results need no
      // lock. With 8 calls, 0 to 5 go out first, then 6 and 7 to whoever is free; a worker that
      // draws 8 or more ends.
      for (std::size_t at; (at = next++) < calls.size();) results[at] = runTallyup(calls[at]);
    });
  }
  for (auto& worker : workers) worker.join();
  return results;
}

std::string bridgeBinary() { return TALLYUP_DOSBOX_BRIDGE; }

namespace {

std::vector<pid_t> dosboxesUsing(const std::string& folder) {
  std::vector<pid_t> found;
  std::error_code error;
  // With the error code, a /proc that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::string commandLine = readFile(entry.path().string() + "/cmdline");
    // Searching backwards from position 0 tests a prefix: a command line starting with "dosbox"
    // matches, one starting with "/usr/bin/dosbox" does not.
    if (commandLine.rfind("dosbox", 0) == 0 && commandLine.find(folder) != std::string::npos) {
      found.push_back(static_cast<pid_t>(std::atoi(entry.path().filename().c_str())));
    }
  }
  return found;
}

}  // namespace

int dosboxProcessesUsing(const std::string& folder) {
  return static_cast<int>(dosboxesUsing(folder).size());
}

void killDosboxesUsing(const std::string& folder) {
  for (pid_t process : dosboxesUsing(folder)) kill(process, SIGKILL);
}

}  // namespace testing_support
