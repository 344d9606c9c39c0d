// tallyup: reads the board's file areas and users, and writes the statistics
// as three bulletins. It reads no command line and asks nothing.
#include "bulletin/bulletins.h"
#include "console/console.h"
#include "console/display.h"
#include "core/board_stats.h"
#include "core/run.h"
#include "host/file_area_scan.h"
#include "host/user_scan.h"

namespace {

BoardStats stats;

}  // namespace

int main() {
  startRun();
  showBanner();
  resetStats(stats);
  scanFileAreas(stats);
  scaleTotalSize(stats);
  endLine();
  presentConsole();
  scanUsers(stats);
  presentConsole();  // the last user row, while the bulletins are written
  lockBoard();
  writeAnsiBulletin(stats);
  showPhase("   Compiling ANSI Data....");
  writeAsciiBulletin(stats);
  showPhase("   Compiling ASCII Data....");
  writeScreenScript(stats);
  compileScreenScript();
  unlockBoard();
  endRun(0);
}
