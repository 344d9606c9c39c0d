// DOSBox never outlives the bridge: a bridge ended by any signal whose default
// ends a process takes DOSBox and its private folder with it, and one killed
// outright (SIGKILL, which it cannot see) at any moment of its start leaves no
// DOSBox running.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dosbox/dosbox_board.h"
#include "support/dos_programs.h"
#include "support/run_tallyup.h"

namespace {

using namespace testing_support;

// A board whose compiler waits for a key, which under the dummy display is
// for ever; the bridge is started on it in a thread of its own.
struct WaitingBridge {
  DosboxBoard b;
  std::atomic<int> process{0};
  RunResult result;
  std::thread runner;
  explicit WaitingBridge(double timeoutSeconds = 120) {
    std::ofstream(b.onDrive("vandor/qzdraw/qzcomp.com"), std::ios::binary) << keyWaitCom();
    runner = std::thread([this, timeoutSeconds] {
      result = runTallyup({.arguments = {"/C", "qzcomp"},
                           .environment = b.environment(
                               {"TALLYUP_DRIVE=" + b.drive(),
                                "TALLYUP_DOSBOX_TIMEOUT=" + std::to_string(timeoutSeconds)}),
                           .currentDirectory = b.onDrive("vandor/qzdraw"),
                           .program = bridgeBinary(),
                           .startedProcess = &process,
                           .timeoutSeconds = 60});
    });
  }
  pid_t started() {
    while (process == 0) std::this_thread::yield();
    return process;
  }
  ~WaitingBridge() {
    if (runner.joinable()) runner.join();
  }
};

TEST(BridgeLifetime, EverySignalThatEndsAProcessEndsDosboxAndRemovesThePrivateFolder) {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,  SIGILL,       SIGTRAP,   SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1,  SIGSEGV,      SIGUSR2,   SIGPIPE,
                              SIGALRM, SIGTERM, SIGXCPU,  SIGXFSZ,      SIGVTALRM, SIGPROF,
                              SIGIO,   SIGSYS,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  // A few at a time: each waiting DOSBox keeps a core busy.
  constexpr std::size_t kAtOnce = 6;
  for (std::size_t first = 0; first < signals.size(); first += kAtOnce) {
    std::vector<std::unique_ptr<WaitingBridge>> bridges;
    std::size_t end = std::min(signals.size(), first + kAtOnce);
    for (std::size_t i = first; i < end; ++i) bridges.push_back(std::make_unique<WaitingBridge>());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    for (std::size_t i = first; i < end; ++i) {
      ASSERT_EQ(dosboxProcessesUsing(bridges[i - first]->b.tmp()), 1) << strsignal(signals[i]);
      kill(bridges[i - first]->started(), signals[i]);
    }
    for (std::size_t i = first; i < end; ++i) {
      WaitingBridge& w = *bridges[i - first];
      w.runner.join();
      EXPECT_EQ(w.result.signal, signals[i]) << strsignal(signals[i]) << w.result.exitCode;
      EXPECT_EQ(w.result.standardError, "") << strsignal(signals[i]);
      EXPECT_TRUE(w.b.leftInTmp().empty()) << strsignal(signals[i]);
      EXPECT_EQ(dosboxProcessesUsing(w.b.tmp()), 0) << strsignal(signals[i]);
      killDosboxesUsing(w.b.tmp());
    }
  }
}

// The bridge killed at random moments of its first 10 ms: before, while and
// after it starts DOSBox. Its private folder may stay (until the next bridge
// removes it); no DOSBox may.
// Starts the bridge on `qzcomp` in the board's compiler folder and kills it
// outright `after` its start; its process id.
int bridgeKilledAfter(const DosboxBoard& b, std::chrono::microseconds after) {
  std::atomic<int> process{0};
  std::thread runner([&] {
    runTallyup({.arguments = {"/C", "qzcomp"},
                .environment = b.environment({"TALLYUP_DRIVE=" + b.drive()}),
                .currentDirectory = b.onDrive("vandor/qzdraw"),
                .program = bridgeBinary(),
                .startedProcess = &process,
                .timeoutSeconds = 60});
  });
  while (process == 0) std::this_thread::yield();
  std::this_thread::sleep_for(after);
  const int killed = process;
  kill(killed, SIGKILL);
  runner.join();
  return killed;
}

TEST(BridgeLifetime, ABridgeKilledDuringItsStartLeavesNoDosboxRunning) {
  constexpr int kBridges = 200;
  DosboxBoard b;
  std::ofstream(b.onDrive("vandor/qzdraw/qzcomp.com"), std::ios::binary) << keyWaitCom();
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> microseconds(0, 10000);
  for (int i = 0; i < kBridges; ++i) {
    bridgeKilledAfter(b, std::chrono::microseconds(microseconds(random)));
  }
  // A DOSBox told of its parent's death takes a moment to go.
  int left = 0;
  for (int tries = 0; tries < 50 && (left = dosboxProcessesUsing(b.tmp())) != 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(left, 0) << "of " << kBridges << " bridges";
  killDosboxesUsing(b.tmp());
}

// Killed outright between 10 and 500 ms, a bridge leaves its private folder,
// named by its process id; the next bridge removes every such folder whose
// owner is gone, and its own as it ends.
TEST(BridgeLifetime, TheNextBridgeRemovesTheFoldersOfBridgesKilledOutright) {
  DosboxBoard b;
  std::ofstream(b.onDrive("vandor/qzdraw/qzcomp.com"), std::ios::binary) << keyWaitCom();
  std::vector<std::string> owners;
  for (int milliseconds : {10, 100, 250, 500}) {
    const int killed = bridgeKilledAfter(b, std::chrono::milliseconds(milliseconds));
    owners.push_back("tallyup-dosbox." + std::to_string(killed) + "-");
  }
  for (int tries = 0; tries < 50 && dosboxProcessesUsing(b.tmp()) != 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  killDosboxesUsing(b.tmp());
  const std::vector<std::string> left = b.leftInTmp();
  ASSERT_FALSE(left.empty()) << "no kill left a folder: nothing to sweep";
  for (const std::string& name : left) {
    bool named = false;
    for (const std::string& owner : owners) named = named || name.rfind(owner, 0) == 0;
    EXPECT_TRUE(named) << name << " does not carry its owner's process id";
  }

  std::ofstream(b.onDrive("vandor/qzdraw/qzcomp.com"), std::ios::binary)
      << tailWriterCom("\\QZTAIL.TXT");
  RunResult next = runTallyup({.arguments = {"/C", "qzcomp"},
                               .environment = b.environment({"TALLYUP_DRIVE=" + b.drive()}),
                               .currentDirectory = b.onDrive("vandor/qzdraw"),
                               .program = bridgeBinary(),
                               .timeoutSeconds = 60});
  EXPECT_EQ(next.exitCode, 0) << next.standardError;
  EXPECT_EQ(b.leftInTmp(), std::vector<std::string>{});
}

}  // namespace
