// DOSBox.exe for the wine tests: stands in for DOSBox for Windows, which is
// not to be had here, by starting the build host's DOSBox through
// dosbox_stand_in.sh beside it. It reads its command line and environment as
// the ANSI program DOSBox for Windows is, so that a path it could not open
// does not reach the host's DOSBox either. Wine starts a Linux program but cannot wait
// for it (the handle is signalled at once, the exit status is lost), so the
// script writes a done-file with DOSBox's status when DOSBox ends, and this
// program waits for that file and ends with that status.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The command line as DOSBox for Windows, an ANSI program, gets it: in the
// ANSI code page, each letter without a place there lost; back in UTF-16.
std::wstring ansiCommandLine() {
  const char* line = GetCommandLineA();
  int length = MultiByteToWideChar(CP_ACP, 0, line, -1, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, line, -1, result.data(), length);
  result.resize(result.size() - 1);
  return result;
}

// A variable as an ANSI program reads it, made the one its child gets.
void keepAnsiVariable(const char* name) {
  char value[32768];
  DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  if (length > 0 && length < sizeof value) SetEnvironmentVariableA(name, value);
}

// The command line after the program's own name, as an ANSI program got it.
std::wstring argumentsGiven() {
  static const std::wstring whole = ansiCommandLine();
  const wchar_t* line = whole.c_str();
  if (*line == L'"') {
    ++line;
    while (*line != L'\0' && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

std::wstring folderOfThisProgram() {
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace

int main() {
  // DOSBox reads its configuration's bytes in the ANSI code page: the script
  // reads them the same way.
  SetEnvironmentVariableW(L"TALLYUP_STAND_IN_CODE_PAGE", std::to_wstring(GetACP()).c_str());
  keepAnsiVariable("HOME");
  keepAnsiVariable("TMPDIR");
  wchar_t temporary[MAX_PATH];
  GetTempPathW(MAX_PATH, temporary);
  const std::wstring doneFile = std::wstring(temporary) + L"dosbox-stand-in-" +
                                std::to_wstring(GetCurrentProcessId()) + L".done";
  DeleteFileW(doneFile.c_str());
  const std::wstring script = folderOfThisProgram() + L"dosbox_stand_in.sh";
  std::wstring line = L"\"" + script + L"\" \"" + doneFile + L"\" " + argumentsGiven();

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(script.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &child)) {
    std::fprintf(stderr, "DOSBox stand-in: the script cannot be started\n");
    return 125;
  }
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  // While it waits it keeps an ".alive" file beside the done-file, which the
  // script removes as it checks: when this program is ended, the script sees
  // the file stay away and ends DOSBox.
  const std::wstring alive = doneFile + L".alive";
  for (;;) {
    HANDLE mark = CreateFileW(alive.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
    FILE* done = _wfopen(doneFile.c_str(), L"r");
    if (done != nullptr) {
      int status = 1;
      bool read = std::fscanf(done, "%d", &status) == 1;
      std::fclose(done);
      if (read) {
        DeleteFileW(doneFile.c_str());
        DeleteFileW(alive.c_str());
        return status;
      }
    }
    Sleep(20);
  }
}
