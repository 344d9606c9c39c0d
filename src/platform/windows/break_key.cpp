// The break key: Ctrl-Break and Ctrl-C reach a console control handler that
// only sets a flag, which the console looks at after each write.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/break_control.h"

namespace platform {
namespace {

volatile LONG breakRequested = 0;
bool installed = false;

bool isBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// Runs on a thread of its own, which Windows starts for the event.
BOOL WINAPI onBreak(DWORD event) {
  if (!isBreak(event)) return FALSE;  // closing the console ends the process as usual
  InterlockedExchange(&breakRequested, 1);
  return TRUE;
}

// While the interpreter runs, a break is the child's business: the program
// ignores it, as system(3) does.
BOOL WINAPI ignoreBreak(DWORD event) { return isBreak(event) ? TRUE : FALSE; }

}  // namespace

void installBreakHandler() { installed = SetConsoleCtrlHandler(onBreak, TRUE) != 0; }

bool takeBreakRequest() { return InterlockedExchange(&breakRequested, 0) != 0; }

void restoreBreakHandler() {
  if (installed) SetConsoleCtrlHandler(onBreak, FALSE);
  installed = false;
}

void stepAsideForInterpreter() {
  SetConsoleCtrlHandler(ignoreBreak, TRUE);
  if (installed) SetConsoleCtrlHandler(onBreak, FALSE);
}

void returnFromInterpreter() {
  if (installed) SetConsoleCtrlHandler(onBreak, TRUE);
  SetConsoleCtrlHandler(ignoreBreak, FALSE);
}

}  // namespace platform
