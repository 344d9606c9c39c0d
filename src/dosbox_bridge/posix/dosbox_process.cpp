#include "dosbox_bridge/dosbox_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <chrono>
#include <cmath>

#include "platform/posix/ending_signal.h"

namespace dosbox_bridge {
namespace {

// Every signal whose default action ends a process, besides SIGKILL: each one
// ends DOSBox and removes the private folder before the bridge ends by it.
constexpr int kStopSignals[] = {SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
#ifdef SIGSTKFLT
                                SIGSTKFLT,
#endif
                                SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
                                SIGPWR,
#endif
                                SIGSYS};
// How long DOSBox is given to end after SIGTERM (it takes milliseconds)
// before its group is killed.
constexpr double kStopGraceSeconds = 5;

sigset_t waitedSignals;

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Waits for a signal of the set for at most `seconds`; 0 when none came.
int waitForSignal(double seconds) {
  if (seconds < 0) seconds = 0;
  timespec limit{static_cast<time_t>(seconds),
                 static_cast<long>((seconds - std::floor(seconds)) * 1e9)};
  int got = sigtimedwait(&waitedSignals, nullptr, &limit);
  return got > 0 ? got : 0;
}

// True once DOSBox has ended. It is left a zombie, which keeps its process
// group's number from being taken, so the group can still be killed safely.
bool hasEnded(pid_t child) {
  siginfo_t info{};
  int result;
  while ((result = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT)) <
             0 &&
         errno == EINTR) {
  }
  return result < 0 || info.si_pid == child;
}

// Kills anything DOSBox left in its group, then collects DOSBox.
void reap(pid_t child) {
  kill(-child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Ends DOSBox: SIGTERM to its group, then SIGKILL if it is still there after
// the grace time. Signals to the bridge meanwhile change nothing.
void stopDosbox(pid_t child) {
  kill(-child, SIGTERM);
  double deadline = now() + kStopGraceSeconds;
  while (!hasEnded(child)) {
    double left = deadline - now();
    if (left <= 0) break;
    waitForSignal(left);
  }
  reap(child);
}

[[noreturn]] void startChild(const std::vector<std::string>& arguments,
                             const std::string& workFolder, int logDescriptor, int reportPipe,
                             pid_t bridge) {
  setsid();
#ifdef __linux__
  // SIGKILL, which DOSBox cannot ignore. The bridge may have died before this
  // line, and then no signal ever comes: a parent other than the bridge says so.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (getppid() != bridge) _exit(127);
  for (int s : kStopSignals) signal(s, SIG_DFL);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signal(s, SIG_DFL);
  signal(SIGCHLD, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int input = open("/dev/null", O_RDONLY);
  if (input >= 0) dup2(input, 0);
  dup2(logDescriptor, 1);
  dup2(logDescriptor, 2);
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  if (chdir(workFolder.c_str()) == 0) execvp(argv[0], argv.data());
  int error = errno;
  ssize_t ignored = write(reportPipe, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

}  // namespace

void holdSignals() {
  sigemptyset(&waitedSignals);
  sigaddset(&waitedSignals, SIGCHLD);
  signal(SIGCHLD, SIG_DFL);  // a caller's SIG_IGN would reap DOSBox for us
  auto listen = [](int s) {
    struct sigaction current;
    sigaction(s, nullptr, &current);
    if (current.sa_handler != SIG_IGN) sigaddset(&waitedSignals, s);
  };
  for (int s : kStopSignals) listen(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) listen(s);
  sigprocmask(SIG_BLOCK, &waitedSignals, nullptr);
}

DosboxOutcome runDosbox(const std::vector<std::string>& arguments, const std::string& workFolder,
                        int logDescriptor, double timeoutSeconds) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return {DosboxEnd::kNotStarted, 0, errno};
  pid_t bridge = getpid();
  pid_t child = fork();
  if (child < 0) {
    const int forkError = errno;
    close(report[0]);
    close(report[1]);
    return {DosboxEnd::kNotStarted, 0, forkError};
  }
  if (child == 0) startChild(arguments, workFolder, logDescriptor, report[1], bridge);
  close(report[1]);
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (got > 0) {
    reap(child);
    return {DosboxEnd::kNotStarted, 0, error};
  }

  double deadline = now() + timeoutSeconds;
  while (!hasEnded(child)) {
    double left = deadline - now();
    if (left <= 0) {
      stopDosbox(child);
      return {DosboxEnd::kTimedOut};
    }
    int signal = waitForSignal(left);
    if (signal != 0 && signal != SIGCHLD) {
      stopDosbox(child);
      return {DosboxEnd::kInterrupted, signal};
    }
  }
  reap(child);
  return {DosboxEnd::kExited};
}

int takePendingSignal() {
  timespec none{0, 0};
  sigset_t stops = waitedSignals;
  sigdelset(&stops, SIGCHLD);
  int got = sigtimedwait(&stops, nullptr, &none);
  return got > 0 ? got : 0;
}

void endBySignal(int signal) { platform::endBySignal(signal); }

}  // namespace dosbox_bridge
