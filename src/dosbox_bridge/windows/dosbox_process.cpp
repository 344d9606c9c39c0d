// One DOSBox run on Windows: started suspended in a job object that kills
// everything in it when its last handle closes (so DOSBox ends however the
// bridge ends, killed included), without a console window of its own, waited
// for under the time limit, and ended with the job when the limit passes or
// the bridge's console asks it to stop (Ctrl-C, Ctrl-Break, a closed window,
// a log-off, a shutdown).
#include "dosbox_bridge/dosbox_process.h"

#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

#include <csignal>
#include <string>

#include "dosbox_bridge/windows/wide_text.h"

namespace dosbox_bridge {
namespace {

// The exit status of a console program ended by Ctrl-C.
constexpr UINT kEndedByConsoleEvent = 0xC000013A;
// How long DOSBox's processes are given to go once the job is ended.
constexpr DWORD kStopGraceMilliseconds = 5000;

HANDLE stopRequested = nullptr;  // set by the console's handler
volatile LONG stopEvent = 0;     // the console event that set it

// The signal a console event stands for, as the shared code names the way
// the bridge was asked to end (never 0, which is none: CTRL_C_EVENT is 0).
int signalFor(LONG event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:  // a closed window, a log-off, a shutdown
      return SIGTERM;
  }
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  InterlockedExchange(&stopEvent, static_cast<LONG>(event));
  SetEvent(stopRequested);
  // A closed window, a log-off or a shutdown ends the process once the
  // handler returns: it waits while the main thread ends DOSBox, cleans up
  // and exits.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(INFINITE);
  return TRUE;
}

// The command line: each argument holding a blank within double quotes. No
// argument holds a double quote (the paths are plain host paths), so the
// quoting reads the same under every parser of command lines.
std::wstring commandLine(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (const auto& argument : arguments) {
    std::wstring text = wide(argument);
    if (!line.empty()) line += L' ';
    if (text.empty() || text.find_first_of(L" \t") != std::wstring::npos) {
      line += L'"' + text + L'"';
    } else {
      line += text;
    }
  }
  return line;
}

// A job whose processes all end when its last handle closes.
HANDLE makeJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// Ends every process of the job and waits a moment for DOSBox to be gone.
void endJob(HANDLE job, HANDLE process) {
  TerminateJobObject(job, 1);
  WaitForSingleObject(process, kStopGraceMilliseconds);
}

struct Started {
  HANDLE job = nullptr;
  PROCESS_INFORMATION process = {};
};

// Starts DOSBox suspended, puts it in its job and lets it run; false (nothing
// left running) when any step fails.
bool start(const std::vector<std::string>& arguments, const std::string& workFolder,
           int logDescriptor, Started* started) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr);
  HANDLE log = INVALID_HANDLE_VALUE;
  HANDLE own = reinterpret_cast<HANDLE>(_get_osfhandle(logDescriptor));
  if (own != INVALID_HANDLE_VALUE) {
    DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &log, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
  }
  started->job = makeJob();
  bool ready =
      input != INVALID_HANDLE_VALUE && log != INVALID_HANDLE_VALUE && started->job != nullptr;
  if (ready) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = log;
    startup.hStdError = log;
    std::wstring program = wide(arguments[0]);
    std::wstring line = commandLine(arguments);
    std::wstring folder = wide(workFolder);
    // A program named without a folder is looked for as the host looks for
    // one; with a folder, it is taken as it is.
    bool bare = program.find_first_of(L"\\/:") == std::wstring::npos;
    ready = CreateProcessW(bare ? nullptr : program.c_str(), line.data(), nullptr, nullptr, TRUE,
                           CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup,
                           &started->process) != 0;
    if (ready && !AssignProcessToJobObject(started->job, started->process.hProcess)) {
      TerminateProcess(started->process.hProcess, 1);
      CloseHandle(started->process.hThread);
      CloseHandle(started->process.hProcess);
      ready = false;
    }
    if (ready) ResumeThread(started->process.hThread);
  }
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
  if (!ready && started->job != nullptr) CloseHandle(started->job);
  return ready;
}

}  // namespace

void holdSignals() {
  stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int takePendingSignal() {
  if (stopRequested == nullptr || WaitForSingleObject(stopRequested, 0) != WAIT_OBJECT_0) return 0;
  ResetEvent(stopRequested);
  return signalFor(stopEvent);
}

DosboxOutcome runDosbox(const std::vector<std::string>& arguments, const std::string& workFolder,
                        int logDescriptor, double timeoutSeconds) {
  Started started;
  if (!start(arguments, workFolder, logDescriptor, &started)) {
    return {DosboxEnd::kNotStarted, 0, static_cast<int>(GetLastError())};
  }
  HANDLE process = started.process.hProcess;
  CloseHandle(started.process.hThread);

  DosboxOutcome outcome;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds * 1000);
  HANDLE waited[2] = {process, stopRequested};
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= deadline) {
      endJob(started.job, process);
      outcome.end = DosboxEnd::kTimedOut;
      break;
    }
    DWORD left = static_cast<DWORD>(deadline - now < 0x7FFFFFFF ? deadline - now : 0x7FFFFFFF);
    DWORD woke = WaitForMultipleObjects(stopRequested != nullptr ? 2 : 1, waited, FALSE, left);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_OBJECT_0 + 1) {
      endJob(started.job, process);
      outcome = {DosboxEnd::kInterrupted, signalFor(stopEvent)};
      break;
    }
    if (woke == WAIT_FAILED) Sleep(10);
  }
  // Closing the job ends what DOSBox left running in it.
  CloseHandle(started.job);
  CloseHandle(process);
  return outcome;
}

void endBySignal(int) { ExitProcess(kEndedByConsoleEvent); }

}  // namespace dosbox_bridge
