/*
 * Starts the program in a session of its own with exactly the requested arguments, environment and
 * streams, and collects what it writes until both outputs close or time runs out. Everything the
 * child needs is prepared before the fork, the child only rearranges descriptors and calls execve,
 * and the parent then polls both pipes together so that neither can fill up and block the program.
 * The exit code or signal is read last.
 */
#include "support/run_tallyup.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {

double now() {
  timespec t;
  // The monotonic clock keeps a change of the system time from moving the deadline.
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

std::string tallyupBinary() {
  const char* chosen = std::getenv("TALLYUP_TEST_BINARY");
  return chosen != nullptr && *chosen != '\0' ? chosen : TALLYUP_BINARY;
}

std::vector<std::string> tallyupRunner() {
  std::vector<std::string> words;
  const char* runner = std::getenv("TALLYUP_TEST_RUNNER");
  std::istringstream in(runner != nullptr ? runner : "");
  // Splits at white space only; quotes have no special meaning.
  for (std::string word; in >> word;) words.push_back(word);
  // The program is started by execve, which does not search the PATH.
  if (!words.empty() && words[0].find('/') == std::string::npos) {
    std::istringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(path, folder, ':');) {
      const std::string candidate = folder + "/" + words[0];
      // The first executable match wins, as in a shell. Without one the bare name stays and execve
      // takes it relative to the current directory.
      if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
        words[0] = candidate;
        break;
      }
    }
  }
  return words;
}

RunResult runTallyup(const RunOptions& options) {
  std::vector<std::string> argumentText;
  if (options.program.empty()) {
    // Runner words come before the binary, so "wrap -q" gives wrap, -q, binary. A program named in
    // the options runs without the runner.
    argumentText = tallyupRunner();
    argumentText.push_back(tallyupBinary());
  } else {
    argumentText.push_back(options.program);
  }
  argumentText.insert(argumentText.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environmentText;
  if (!options.drive.empty()) environmentText.push_back("TALLYUP_DRIVE=" + options.drive);
  environmentText.insert(environmentText.end(), options.environment.begin(),
                         options.environment.end());
  std::vector<char*> argv, envp;
  for (auto& text : argumentText) argv.push_back(text.data());
  for (auto& text : environmentText) envp.push_back(text.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  int out[2], err[2], gone[2];
  // Close-on-exec keeps the pipe ends themselves out of the program; the copies dup2 makes on 0, 1
  // and 2 do not inherit the flag.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(gone, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  close(gone[0]);  // the reader is gone before the program starts
  int full[2] = {-1, -1};
  if (options.errorToFullPipe) {
    if (pipe2(full, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // Filled to the last byte, then blocking again, as a reader that stopped
    // leaves it; its reading end stays open and unread.
    fcntl(full[1], F_SETFL, O_NONBLOCK);
    const char chunk[512] = {};
    // A write of 512 bytes to a pipe is all or nothing, so this loop can stop with up to 511 bytes
    // free. The single bytes of the next loop fill those.
    while (write(full[1], chunk, sizeof chunk) > 0 || errno == EINTR) {
    }
    while (write(full[1], chunk, 1) > 0 || errno == EINTR) {
    }
    fcntl(full[1], F_SETFL, 0);
  }
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    setsid();
    // Ignored signals stay ignored across execve, as does a blocked mask, so both are reset here.
    for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(options.outputToClosedPipe ? gone[1] : out[1], 1);
    dup2(options.errorToFullPipe ? full[1] : err[1], 2);
    // Comes after the dup2 calls, which would open the streams again.
    for (int stream : options.closedStreams) close(stream);
    if (!options.currentDirectory.empty() && chdir(options.currentDirectory.c_str()) != 0) {
      _exit(127);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent's copies must go, or the reads below would never see the end of the output.
  close(out[1]);
  close(err[1]);
  close(gone[1]);
  if (full[1] >= 0) close(full[1]);
  if (options.startedProcess != nullptr) *options.startedProcess = child;

  RunResult result;
  double deadline = now() + options.timeoutSeconds;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.standardOutput, &result.standardError};
  int open = 2;
  // Ends when both pipes have closed, which may be later than the program's own end if a process
  // it started still holds one.
  while (open > 0) {
    int left = static_cast<int>((deadline - now()) * 1000);
    if (left <= 0) {
      result.timedOut = true;
      // After setsid the child's id is also its group's id, so this reaches the processes it
      // started as well. The second kill covers a child that has not got as far as setsid.
      kill(-child, SIGKILL);
      kill(child, SIGKILL);
      break;
    }
    if (poll(fds, 2, left) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so a finished stream no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Kept until the child has ended: without a reader, its writes to the full pipe would fail
  // instead of blocking.
  if (full[0] >= 0) close(full[0]);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace testing_support
