// Starting the command interpreter: the program at the given path, with the
// command tail split at blanks as its arguments, in the current directory and
// with the process's environment; the program waits until it ends and tells
// how it ended.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/dos_path.h"
#include "platform/posix/start_state.h"

namespace platform {
namespace {

// The longest command tail DOS passes; every word is at least one character
// and one blank.
constexpr int kTailRoom = 126;
constexpr int kMostArguments = 1 + (kTailRoom + 1) / 2;

char tailWords[kTailRoom + 1];
char* arguments[kMostArguments + 1];

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits the tail into `arguments` after the program path.
void splitTail(const char* programPath, const char* commandTail) {
  int length = 0;
  for (; length < kTailRoom && commandTail[length] != '\0'; ++length) {
    tailWords[length] = commandTail[length];
  }
  tailWords[length] = '\0';
  int count = 0;
  arguments[count++] = const_cast<char*>(programPath);
  for (char* c = tailWords; *c != '\0';) {
    if (isBlank(*c)) {
      *c++ = '\0';
      continue;
    }
    arguments[count++] = c;
    while (*c != '\0' && !isBlank(*c)) ++c;
  }
  arguments[count] = nullptr;
}

constexpr char kDriveName[] = "TALLYUP_DRIVE=";
constexpr std::size_t kDriveNameLength = sizeof kDriveName - 1;
char absoluteDriveEntry[kDriveNameLength + kHostPathRoom + 1];

// The interpreter runs in "\vandor\qzdraw", where a relative TALLYUP_DRIVE
// would name another folder: it gets the drive folder's absolute path in its
// place. Called in the child, so the program's own environment stays as it is.
void makeDriveAbsolute(const char* const* environment) {
  char** entries = const_cast<char**>(environment);
  for (; *entries != nullptr; ++entries) {
    if (std::strncmp(*entries, kDriveName, kDriveNameLength) != 0) continue;
    const char* value = *entries + kDriveNameLength;
    if (value[0] != '\0' && value[0] != '/') *entries = absoluteDriveEntry;
  }
}

// The entry for the drive folder, built before the fork.
void prepareDriveEntry() {
  const char* folder = driveFolder();
  std::memcpy(absoluteDriveEntry, kDriveName, kDriveNameLength);
  std::strcpy(absoluteDriveEntry + kDriveNameLength, folder[0] == '\0' ? "/" : folder);
}

// Why a program could not be started, in the words of the lines.
const char* startFailure(int error) {
  switch (error) {
    case ENOENT:
      return "no such file";
    case ENOTDIR:
      return "no such folder on the way";
    case EACCES:
      return "not permitted (not executable, or a folder on the way may not be entered)";
    case ENOEXEC:
      return "not a program this host can start";
    case EISDIR:
      return "a folder, not a program";
    default:
      return std::strerror(error);
  }
}

// Reads what the child writes to `pipe` into `bytes` until it ends, then
// what is left; bytes beyond the room are read and dropped. A grandchild
// that keeps the pipe open cannot hold the wait past the child's end.
std::size_t collectUntilEnd(pid_t child, int pipe, char* bytes, std::size_t room, int* status) {
  std::size_t length = 0;
  char spill[512];
  bool ended = false;
  for (;;) {
    pollfd waiting{pipe, POLLIN, 0};
    int ready = poll(&waiting, 1, ended ? 0 : 50);
    if (ready > 0) {
      char* into = length < room ? bytes + length : spill;
      std::size_t left = length < room ? room - length : sizeof spill;
      ssize_t got = read(pipe, into, left);
      if (got > 0) {
        if (into != spill) length += static_cast<std::size_t>(got);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      // At the end of the pipe only the child's end is left to wait for.
      if (got == 0 || errno != EAGAIN) {
        while (!ended && waitpid(child, status, 0) < 0 && errno == EINTR) {
        }
        return length;
      }
    }
    if (ended) return length;
    pid_t done = waitpid(child, status, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) ended = true;
  }
}

}  // namespace

InterpreterOutcome runInterpreter(const char* programPath, const char* commandTail,
                                  char* errorBytes, std::size_t errorRoom) {
  InterpreterOutcome outcome;
  splitTail(programPath, commandTail);
  prepareDriveEntry();
  // The child tells through `report` why its exec failed; the pipe closes
  // unread when the exec succeeds.
  int report[2] = {-1, -1};
  int errors[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0 ||
      (errorRoom > 0 && pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0)) {
    const int error = errno;
    if (report[0] >= 0) close(report[0]);
    if (report[1] >= 0) close(report[1]);
    outcome.end = InterpreterEnd::kNotStarted;
    outcome.reason = startFailure(error);
    return outcome;
  }
  stepAsideForInterpreter();
  pid_t child = fork();
  if (child == 0) {
    applyStartSignals();
    makeDriveAbsolute(environmentBlock());
    if (errors[1] >= 0) {
      dup2(errors[1], 2);
      fcntl(2, F_SETFL, 0);
    }
    execve(programPath, arguments, const_cast<char* const*>(environmentBlock()));
    int error = errno;
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  const int forkError = errno;
  close(report[1]);
  if (errors[1] >= 0) close(errors[1]);
  if (child < 0) {
    outcome.end = InterpreterEnd::kNotStarted;
    outcome.reason = startFailure(forkError);
  } else {
    int execError = 0;
    ssize_t got;
    while ((got = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    int status = 0;
    if (errors[0] >= 0 && got <= 0) {
      outcome.errorLength = collectUntilEnd(child, errors[0], errorBytes, errorRoom, &status);
    } else {
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
    if (got > 0) {
      outcome.end = InterpreterEnd::kNotStarted;
      outcome.reason = startFailure(execError);
    } else if (WIFSIGNALED(status)) {
      outcome.end = InterpreterEnd::kSignalled;
      outcome.status = WTERMSIG(status);
    } else {
      outcome.status = WEXITSTATUS(status);
    }
  }
  close(report[0]);
  if (errors[0] >= 0) close(errors[0]);
  returnFromInterpreter();
  return outcome;
}

bool dosFileExists(const char* dosPath) {
  static char hostPath[kHostPathRoom];
  return translateDosPath(dosPath, PathUse::kExistingFile, hostPath, true) == 0;
}

}  // namespace platform
