#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/child_process.h"
#include "support/fake_interpreter.h"
#include "support/temp_drive.h"

namespace {

using testing_support::fakeInterpreter;
using testing_support::readInterpreterLog;
using testing_support::runInChild;
using testing_support::TempDrive;

void report(const char* text) { (void)!write(STDOUT_FILENO, text, std::string(text).size()); }

constexpr unsigned long long bit(int signalNumber) { return 1ull << (signalNumber - 1); }

// Each case runs in a child with the fake's log in a scratch folder.
struct Scratch {
  TempDrive folder;
  std::string log = folder.at("interpreter.log");
};

TEST(RunInterpreter, SplitsTheTailAtBlanksAndCutsItAt126Characters) {
  Scratch s;
  const std::string longWord(130, 'w');
  auto outcome = runInChild([&] {
    setenv("FAKE_LOG", s.log.c_str(), 1);
    if (chdir(s.folder.path().c_str()) != 0) _exit(90);
    platform::runInterpreter(fakeInterpreter().c_str(), "  /C\tdel   tallyup.bat > nul ");
    platform::runInterpreter(fakeInterpreter().c_str(), ("ab " + longWord).c_str());
  });
  EXPECT_EQ(outcome.exitCode, 0);
  auto calls = readInterpreterLog(s.log);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{"/C", "del", "tallyup.bat", ">", "nul"}));
  EXPECT_EQ(calls[0].directory, s.folder.path());
  EXPECT_EQ(calls[1].arguments, (std::vector<std::string>{"ab", longWord.substr(0, 123)}));
}

// Started without a hang-up (as from nohup) and with the interrupt at its
// default: the interpreter finds the same, whatever the program did since,
// the closed pipe and file size limit the program ignores included.
TEST(RunInterpreter, TheChildGetsTheSignalHandlingFoundAtStart) {
  Scratch s;
  auto outcome = runInChild([&] {
    setenv("FAKE_LOG", s.log.c_str(), 1);
    signal(SIGHUP, SIG_IGN);
    for (int other : {SIGINT, SIGTERM, SIGQUIT, SIGTSTP, SIGPIPE, SIGXFSZ}) signal(other, SIG_DFL);
    platform::installBreakHandler();
    platform::takeOverOutsideSignals();
    signal(SIGHUP, SIG_DFL);
    signal(SIGTERM, SIG_IGN);
    platform::runInterpreter(fakeInterpreter().c_str(), "/C tallyup.bat > nul");
  });
  EXPECT_EQ(outcome.exitCode, 0);
  auto calls = readInterpreterLog(s.log);
  ASSERT_EQ(calls.size(), 1u);
  const unsigned long long looked = bit(SIGHUP) | bit(SIGINT) | bit(SIGTERM) | bit(SIGQUIT) |
                                    bit(SIGTSTP) | bit(SIGPIPE) | bit(SIGXFSZ);
  EXPECT_EQ(calls[0].ignoredSignals & looked, bit(SIGHUP));
}

// A hang-up ignored at start (nohup) stays ignored: the run goes on.
TEST(RunInterpreter, AHangUpIgnoredAtStartStaysIgnored) {
  auto outcome = runInChild([&] {
    signal(SIGHUP, SIG_IGN);
    platform::installBreakHandler();
    platform::takeOverOutsideSignals();
    kill(getpid(), SIGHUP);
    report("still running");
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardOutput, "still running");
}

// The fake interrupts tallyup itself while it waits: that is no break, and
// the break key works again afterwards.
TEST(RunInterpreter, AnInterruptWhileTheInterpreterRunsIsNotABreak) {
  Scratch s;
  auto outcome = runInChild([&] {
    setenv("FAKE_LOG", s.log.c_str(), 1);
    setenv("FAKE_INTERRUPT_PARENT", "1", 1);
    signal(SIGINT, SIG_DFL);
    platform::installBreakHandler();
    platform::runInterpreter(fakeInterpreter().c_str(), "/C tallyup.bat > nul");
    report(platform::takeBreakRequest() ? "break " : "none ");
    kill(getpid(), SIGINT);
    report(platform::takeBreakRequest() ? "break" : "none");
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardOutput, "none break");
  EXPECT_EQ(readInterpreterLog(s.log).size(), 1u);
}

// On a terminal of its own: echo is on at start, the program turns it off,
// the interpreter finds it on, and the program has it off again afterwards.
TEST(RunInterpreter, TheInterpreterGetsTheTerminalModesOfStart) {
  Scratch s;
  auto outcome = runInChild([&] {
    setenv("FAKE_LOG", s.log.c_str(), 1);
    setsid();
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(90);
    int slave = open(ptsname(master), O_RDWR);  // becomes the controlling terminal
    if (slave < 0) _exit(91);
    termios modes;
    tcgetattr(slave, &modes);
    modes.c_lflag |= ECHO;
    tcsetattr(slave, TCSANOW, &modes);

    platform::installBreakHandler();
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(slave, TCSANOW, &modes);
    platform::runInterpreter(fakeInterpreter().c_str(), "/C tallyup.bat > nul");
    tcgetattr(slave, &modes);
    report((modes.c_lflag & ECHO) != 0 ? "echo" : "-echo");
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardOutput, "-echo");
  auto calls = readInterpreterLog(s.log);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].terminalEcho, "echo");
}

TEST(RunInterpreter, AProgramThatCannotStartIsSilent) {
  auto outcome = runInChild([] {
    platform::runInterpreter("/nonexistent/interpreter", "/C tallyup.bat > nul");
    platform::runInterpreter("/", "/C tallyup.bat > nul");
    report("went on");
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardOutput, "went on");
}

}  // namespace
