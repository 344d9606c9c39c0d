/*
 * Sends SIGINT and switches terminal echo around a hand-over to the interpreter, and checks what
 * holds during it and after taking back. Each case runs in a child process, because signal
 * handling and the controlling terminal belong to a whole process, and the child's findings come
 * back as words on its standard output.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "support/child_process.h"

namespace {

using testing_support::runInChild;

void report(const char* text) { (void)!write(STDOUT_FILENO, text, std::string(text).size()); }

TEST(InterpreterHandover, AnInterruptWhileTheInterpreterRunsIsNotABreak) {
  auto outcome = runInChild([] {
    signal(SIGINT, SIG_DFL);
    platform::recordStartState();
    platform::installBreakHandler();
    platform::handOverToInterpreter();
    // With the default action in force here the signal would end the child, and exit code 0 would
    // not be met.
    kill(getpid(), SIGINT);
    platform::takeBackFromInterpreter();
    report(platform::takeBreakRequest() ? "break " : "none ");
    kill(getpid(), SIGINT);
    report(platform::takeBreakRequest() ? "break" : "none");
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardOutput, "none break");
}

// On a terminal of its own: echo is on at start, the program turns it off,
// the interpreter gets it on, and the program has it off again afterwards.
TEST(InterpreterHandover, TheInterpreterGetsTheTerminalModesOfStart) {
  auto outcome = runInChild([] {
    // A new session has no controlling terminal, which lets the open of the slave below supply
    // one.
    setsid();
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(90);
    int slave = open(ptsname(master), O_RDWR);  // becomes the controlling terminal
    if (slave < 0) _exit(91);
    termios modes;
    tcgetattr(slave, &modes);
    modes.c_lflag |= ECHO;
    tcsetattr(slave, TCSANOW, &modes);

    platform::recordStartState();
    // Changed only after the start state is recorded, so the two states differ.
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(slave, TCSANOW, &modes);

    platform::handOverToInterpreter();
    tcgetattr(slave, &modes);
    report((modes.c_lflag & ECHO) != 0 ? "echo " : "quiet ");
    platform::takeBackFromInterpreter();
    tcgetattr(slave, &modes);
    report((modes.c_lflag & ECHO) != 0 ? "echo" : "quiet");
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardOutput, "echo quiet");
}

}  // namespace
