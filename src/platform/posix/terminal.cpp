// The controlling terminal: /dev/tty, never standard output. While the run
// holds it, echo is off (typed keys neither disturb the screen nor echo a
// "^C") and an interrupt does not flush output still on its way to the
// screen; the modes found at open are put back at close. What it shows is
// sent by the terminal encoder, one write per render, in what terminfo says
// TERM can do and in the locale's code set. A signal from outside may give
// the terminal back at any moment, and take it again after a stop; a change
// of the window's size only raises a flag for the next render.
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix/controlling_terminal.h"
#include "platform/posix/outside_signals.h"
#include "platform/posix/terminal_abilities.h"
#include "platform/posix/terminal_encoder.h"
#include "platform/posix/write_all.h"
#include "text/code_set.h"

namespace platform {
namespace {

int terminal = -1;  // the controlling terminal while the screen is open
termios modesAtOpen;
bool modesSaved = false;

// The run holds the terminal: from open until close begins. Read by signal
// handlers, which leave the terminal alone outside it.
volatile std::sig_atomic_t held = 0;

// Set by a continue: what the terminal shows is no longer known.
volatile std::sig_atomic_t screenLost = 0;

// Set when the window changed its size; the size is read at the next render.
volatile std::sig_atomic_t windowResized = 0;
struct sigaction resizeHandlingAtOpen;
bool resizeHandled = false;

void onWindowResized(int) { windowResized = 1; }

// Takes the change of the window's size; the signal interrupts nothing (the
// calls it lands in go on), and a signal ignored at start stays ignored.
void watchWindowSize() {
  struct sigaction action = {};
  action.sa_handler = onWindowResized;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  resizeHandled = sigaction(SIGWINCH, nullptr, &resizeHandlingAtOpen) == 0 &&
                  resizeHandlingAtOpen.sa_handler != SIG_IGN &&
                  sigaction(SIGWINCH, &action, nullptr) == 0;
}

bool readWindowSize(int* columns, int* rows) {
  winsize window{};
  if (ioctl(terminal, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) {
    return false;
  }
  *columns = window.ws_col;
  *rows = window.ws_row;
  return true;
}

// The code set of the locale the environment names; the program itself goes
// on in the C locale, so nothing else changes with it.
text::CodeSet localeCodeSet() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return text::CodeSet::kAscii;
  const text::CodeSet codeSet = text::codeSetNamed(nl_langinfo(CODESET));
  std::setlocale(LC_CTYPE, "C");
  return codeSet;
}

void applyRunModes() {
  termios run = modesAtOpen;
  run.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  run.c_lflag |= NOFLSH;
  tcsetattr(terminal, TCSANOW, &run);
}

// A terminal that went away takes nothing more: the model runs on.
void writeTerminal(const char* bytes, std::size_t count) {
  if (terminal >= 0) writeAll(terminal, bytes, count);
}

}  // namespace

bool openScreen(ScreenInfo* info) {
  info->columns = 80;
  info->rows = 25;
  info->attribute = 0x07;
  info->addressable = false;
  terminal = controllingTerminal();
  if (terminal < 0) return false;
  readWindowSize(&info->columns, &info->rows);
  // Read into this call's own room: the encoder keeps them.
  TerminalAbilities abilities;
  readTerminalAbilities(std::getenv("TERM"), terminal, &abilities);
  info->addressable = abilities.addressable;
  modesSaved = inForeground() && tcgetattr(terminal, &modesAtOpen) == 0;
  held = 1;
  if (modesSaved) applyRunModes();
  startTerminalEncoder(writeTerminal, abilities, localeCodeSet(), info->columns);
  watchWindowSize();
  return true;
}

void showCells(int column, int row, const ScreenCell* cells, int count) {
  encodeCells(column, row, cells, count);
}

void showLine(const ScreenCell* cells, int count) { encodeLine(cells, count); }

void clearScreenTo(std::uint8_t attribute) { encodeClear(attribute); }

void placeCursor(int column, int row) { encodeCursor(column, row); }

void ringBell() { encodeBell(); }

void flushScreen() { sendTerminalEncoder(); }

bool takeWindowResized(int* columns, int* rows) {
  if (windowResized == 0) return false;
  windowResized = 0;
  if (terminal < 0 || !readWindowSize(columns, rows)) return false;
  resizeTerminalEncoder(*columns);
  return true;
}

void discardTypeAhead() {
  if (terminal >= 0 && inForeground()) tcflush(terminal, TCIFLUSH);
}

void closeScreen() {
  held = 0;
  finishTerminalEncoder();
  if (resizeHandled) sigaction(SIGWINCH, &resizeHandlingAtOpen, nullptr);
  resizeHandled = false;
  if (terminal < 0) return;
  if (modesSaved && inForeground()) tcsetattr(terminal, TCSANOW, &modesAtOpen);
  terminal = -1;  // still open, for the command interpreter's modes
  modesSaved = false;
}

bool takeScreenLost() {
  if (screenLost == 0) return false;
  screenLost = 0;
  forgetTerminalEncoderState();
  return true;
}

void releaseScreenNow() {
  if (held == 0) return;
  // In the background the screen is someone else's: only the colour goes.
  const bool foreground = inForeground();
  char bytes[kReleaseRoom];
  writeAll(terminal, bytes, releaseSequence(bytes, foreground));
  if (modesSaved && foreground) tcsetattr(terminal, TCSANOW, &modesAtOpen);
}

void retakeScreenNow(bool takeModes) {
  if (held == 0) return;
  if (takeModes && modesSaved && inForeground()) applyRunModes();
  screenLost = 1;
}

bool startTone(unsigned) { return false; }

void stopTone() {}

void sleepMilliseconds(unsigned milliseconds) {
  timespec wait{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
