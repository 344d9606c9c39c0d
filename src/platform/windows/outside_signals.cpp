// The console closed, a log-off or a shutdown during a run: Windows calls the
// handler on a thread of its own and ends the process soon after. Before it
// does, this run's temporaries are removed (the earlier bulletins stay as they
// were) and the console's attributes are put back, then the process ends as
// the system's own handler would end it. The break key has its own handler.
#define WIN32_LEAN_AND_MEAN
#include "platform/windows/outside_signals.h"

#include <windows.h>

#include "platform/platform.h"

namespace platform {
namespace {

// The exit code of a process ended by a console event.
constexpr UINT kEndedByConsoleEvent = 0xC000013A;

volatile LONG closing = 0;

// Held by the main thread while a file is written in place; the handler
// takes it before it ends the process.
SRWLOCK endingLock = SRWLOCK_INIT;

bool isEnding(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

BOOL WINAPI onEnding(DWORD event) {
  if (!isEnding(event)) return FALSE;
  // A second event waits here until the first one has ended the process.
  if (InterlockedExchange(&closing, 1) != 0) {
    Sleep(INFINITE);
  }
  AcquireSRWLockExclusive(&endingLock);
  releaseScreenNow();
  removeTemporariesNow();
  ExitProcess(kEndedByConsoleEvent);
}

}  // namespace

void holdEnding() { AcquireSRWLockExclusive(&endingLock); }

void letEndingThrough() { ReleaseSRWLockExclusive(&endingLock); }

// A closed pipe and the file size limit are POSIX signals; here a failed
// write is already only a failed write.
void takeOverOutsideSignals() { SetConsoleCtrlHandler(onEnding, TRUE); }

}  // namespace platform
