// Starting the command interpreter: the program at the given path, with the
// command tail split at blanks as its arguments, in the current directory and
// with the process's environment; the program waits until it ends.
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

}  // namespace

void runInterpreter(const char* programPath, const char* commandTail) {
  splitTail(programPath, commandTail);
  prepareDriveEntry();
  stepAsideForInterpreter();
  pid_t child = fork();
  if (child == 0) {
    applyStartSignals();
    makeDriveAbsolute(environmentBlock());
    execve(programPath, arguments, const_cast<char* const*>(environmentBlock()));
    _exit(127);
  }
  if (child > 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  returnFromInterpreter();
}

}  // namespace platform
