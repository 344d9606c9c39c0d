/*
 * The first call settles the descriptor, even when the open fails, so later calls never retry;
 * inForeground() only reads it.
 */
#include "platform/posix/controlling_terminal.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

int terminal = -1;
bool opened = false;

}  // namespace

int controllingTerminal() {
  if (!opened) terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  opened = true;
  return terminal;
}

bool inForeground() { return terminal >= 0 && tcgetpgrp(terminal) == getpgrp(); }

}  // namespace platform
