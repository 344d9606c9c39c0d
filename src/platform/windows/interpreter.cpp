// Starting the command interpreter: the program COMSPEC names, with the
// command tail after its own path, in the current directory and with the
// process's environment (TALLYUP_DRIVE made absolute), as DOS's load and
// execute does.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/windows/break_control.h"
#include "platform/windows/drive_path.h"
#include "platform/windows/windows_text.h"

namespace platform {
namespace {

constexpr std::size_t kCommandRoom = 1024;

wchar_t programWide[kHostPathRoom];
wchar_t commandLine[kCommandRoom];

// The longest command tail DOS passes.
constexpr std::size_t kTailRoom = 126;

// "<path> <tail>"; a path holding a blank is quoted, so that the child reads
// its own name whole.
bool buildCommandLine(const wchar_t* program, const char* commandTail) {
  static char cut[kTailRoom + 1];
  static wchar_t tail[kCommandRoom];
  std::size_t length = 0;
  for (; length < kTailRoom && commandTail[length] != '\0'; ++length)
    cut[length] = commandTail[length];
  cut[length] = '\0';
  if (!utf8ToWide(cut, tail, kCommandRoom)) return false;
  bool quote = wcschr(program, L' ') != nullptr || wcschr(program, L'\t') != nullptr;
  std::size_t programLength = wcslen(program);
  std::size_t tailLength = wcslen(tail);
  if (programLength + tailLength + 4 > kCommandRoom) return false;
  wchar_t* at = commandLine;
  if (quote) *at++ = L'"';
  std::memcpy(at, program, programLength * sizeof(wchar_t));
  at += programLength;
  if (quote) *at++ = L'"';
  *at++ = L' ';
  std::memcpy(at, tail, (tailLength + 1) * sizeof(wchar_t));
  return true;
}

}  // namespace

namespace {

// Why a program could not be started, in the words of the lines.
const char* startFailure(DWORD error) {
  static char other[48];
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return "no such file";
    case ERROR_PATH_NOT_FOUND:
      return "no such folder on the way";
    case ERROR_ACCESS_DENIED:
      return "not permitted";
    case ERROR_BAD_EXE_FORMAT:
      return "not a program this host can start";
    default: {
      const char kHead[] = "Windows error ";
      std::memcpy(other, kHead, sizeof kHead - 1);
      char digits[12];
      int count = 0;
      do {
        digits[count++] = static_cast<char>('0' + error % 10);
        error /= 10;
      } while (error > 0);
      std::size_t at = sizeof kHead - 1;
      while (count > 0) other[at++] = digits[--count];
      other[at] = '\0';
      return other;
    }
  }
}

}  // namespace

InterpreterOutcome runInterpreter(const char* programPath, const char* commandTail, char*,
                                  std::size_t) {
  InterpreterOutcome outcome;
  if (programPath[0] == '\0' || !utf8ToWide(programPath, programWide, kHostPathRoom) ||
      !buildCommandLine(programWide, commandTail)) {
    outcome.end = InterpreterEnd::kNotStarted;
    outcome.reason = "a path this host cannot take";
    return outcome;
  }
  // The interpreter runs in "\vandor\qzdraw", where a relative TALLYUP_DRIVE
  // would name another folder: it gets the drive folder's absolute path.
  // Later lookups of the setting find the same folder through it.
  if (const wchar_t* folder = driveFolderPath()) SetEnvironmentVariableW(L"TALLYUP_DRIVE", folder);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  stepAsideForInterpreter();
  // The application name is the path itself, so nothing is searched for; the
  // standard handles are inherited, the program's own files are not.
  if (CreateProcessW(programWide, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &child)) {
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(child.hProcess, &code)) outcome.status = static_cast<int>(code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  } else {
    outcome.end = InterpreterEnd::kNotStarted;
    outcome.reason = startFailure(GetLastError());
  }
  returnFromInterpreter();
  return outcome;
}

bool dosFileExists(const char* dosPath) {
  static wchar_t wide[kHostPathRoom];
  if (!dosPathToHost(dosPath, wide, kHostPathRoom)) return false;
  DWORD attributes = GetFileAttributesW(wide);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace platform
