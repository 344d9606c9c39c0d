/*
 * Runs the program under ptrace and steps it from one system call stop to the next until it ends.
 * Both public functions go through traceWrites, which counts the writes whose descriptor leads to
 * a matching path and acts on the chosen one while the process is held at its entry. There it
 * either sends a signal, or cancels the call and puts an error in its place at the following exit
 * stop. Signals that reach the process for other reasons are handed on to it.
 */
#include "support/kill_at_write.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace testing_support {
namespace {

// The path an open descriptor of the process names ("" when it cannot be told).
std::string pathOf(pid_t process, unsigned long long fd) {
  std::string link = "/proc/" + std::to_string(process) + "/fd/" + std::to_string(fd);
  char target[4096];
  ssize_t length = readlink(link.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

// Turns the system call the child has stopped at the entry of into none at
// all; its exit then says what setSyscallResult puts there.
bool skipSyscall(pid_t child) {
#if defined(__x86_64__)
  user_regs_struct regs;
  if (ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0) return false;
  // No system call has the number -1, so the kernel performs nothing, yet the process still
  // reaches the exit stop where the result is set.
  regs.orig_rax = static_cast<unsigned long long>(-1);
  return ptrace(PTRACE_SETREGS, child, nullptr, &regs) == 0;
#else
  (void)child;
  return false;
#endif
}

void setSyscallResult(pid_t child, long result) {
#if defined(__x86_64__)
  user_regs_struct regs;
  if (ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0) return;
  // The kernel reports errors as negative numbers: -28 here makes write return -1 with errno 28,
  // ENOSPC.
  regs.rax = static_cast<unsigned long long>(result);
  ptrace(PTRACE_SETREGS, child, nullptr, &regs);
#else
  (void)child;
  (void)result;
#endif
}

// Traces the run; at the `nth` matching write, sends `signal` (when not 0)
// or makes the write fail with `errorNumber`.
KilledRun traceWrites(const RunOptions& options, const std::string& pathPart, int nth, int signal,
                      int errorNumber, int asUser);

}  // namespace

KilledRun killAtWrite(const RunOptions& options, const std::string& pathPart, int nth, int signal,
                      int asUser) {
  return traceWrites(options, pathPart, nth, signal, 0, asUser);
}

KilledRun failAtWrite(const RunOptions& options, const std::string& pathPart, int nth,
                      int errorNumber, int asUser) {
#if defined(__x86_64__)
  return traceWrites(options, pathPart, nth, 0, errorNumber, asUser);
#else
  return KilledRun{};
#endif
}

namespace {

KilledRun traceWrites(const RunOptions& options, const std::string& pathPart, int nth, int signal,
                      int errorNumber, int asUser) {
  std::vector<std::string> environmentText;
  if (!options.drive.empty()) environmentText.push_back("TALLYUP_DRIVE=" + options.drive);
  environmentText.insert(environmentText.end(), options.environment.begin(),
                         options.environment.end());
  std::string program = options.program.empty() ? tallyupBinary() : options.program;
  // These pointers lead into program and environmentText, so neither may change or go away before
  // the child's execve.
  std::vector<char*> argv{program.data(), nullptr}, envp;
  for (auto& text : environmentText) envp.push_back(text.data());
  envp.push_back(nullptr);

  KilledRun outcome;
  pid_t child = fork();
  if (child < 0) return outcome;
  if (child == 0) {
    setsid();
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    const rlimit noCore = {0, 0};  // the signals that dump core leave none
    setrlimit(RLIMIT_CORE, &noCore);
    int devNull = open("/dev/null", O_RDWR);
    for (int stream = 0; stream <= 2; ++stream) dup2(devNull, stream);
    if (!options.currentDirectory.empty() && chdir(options.currentDirectory.c_str()) != 0) {
      _exit(124);
    }
    // Groups go first and the user last, because once root is given up the other two calls would
    // be refused.
    if (asUser >= 0 && (setgroups(0, nullptr) != 0 || setresgid(asUser, asUser, asUser) != 0 ||
                        setresuid(asUser, asUser, asUser) != 0)) {
      _exit(125);
    }
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    // Holds the child before execve, so that the parent can set the tracing options before the
    // program's first instruction.
    raise(SIGSTOP);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  // A child that ends before its stop failed in its setup. Its exit code then tells the step: 124
  // the directory, 125 the change of user, 126 the tracing. A failed execve gives 127, but only
  // after tracing has begun.
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
  }
  outcome.traced = true;
  // The first option marks system call stops with bit 0x80, and the last kills the child should
  // the tracing process end first.
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  int seen = 0;
  bool failing = false;  // the skipped write's exit is next
  int pass = 0;          // the signal handed on to the process at its next start
  for (;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, pass);
    pass = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != child) break;
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.endSignal = WTERMSIG(status);
    if (!WIFSTOPPED(status)) break;
    int stop = WSTOPSIG(status);
    // The mark tells a system call stop (5 | 0x80 = 0x85) from a plain SIGTRAP.
    if (stop == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      const bool known = ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) > 0;
      // A cancelled write is followed by its own exit stop, so the first exit seen while failing
      // is set belongs to it.
      if (known && failing && info.op == PTRACE_SYSCALL_INFO_EXIT) {
        setSyscallResult(child, -errorNumber);
        failing = false;
      } else if (known && info.op == PTRACE_SYSCALL_INFO_ENTRY &&
                 (info.entry.nr == SYS_write || info.entry.nr == SYS_pwrite64) &&
                 pathOf(child, info.entry.args[0]).find(pathPart) != std::string::npos &&
                 ++seen == nth) {
        // The process is still held at the entry here, so the signal is pending before the write
        // is carried out.
        if (signal != 0) kill(child, signal);
        if (signal == 0) failing = skipSyscall(child);
        outcome.killed = true;
      }
    } else if (stop != SIGTRAP && stop != SIGSTOP) {
      // Held back from the process until it is passed on with the next PTRACE_SYSCALL. The SIGTRAP
      // of the exec event and SIGSTOP belong to the tracing and are dropped.
      pass = stop;
    }
  }
  return outcome;
}

}  // namespace
}  // namespace testing_support
