// tallyup: reads the board's file areas and users, and writes the statistics
// as three bulletins (and, where a web folder is set, the web page of the
// ANSI one). It reads no command line and asks nothing. This file is the run
// sequence, phase by phase.
#include "board/file_area_scan.h"
#include "board/user_scan.h"
#include "bulletin/board_lock.h"
#include "bulletin/bulletins.h"
#include "bulletin/web_files.h"
#include "console/console.h"
#include "console/display.h"
#include "core/board_stats.h"
#include "core/run.h"

namespace {

core::BoardStats stats;

}  // namespace

int main() {
  core::startRun();
  console::openConsole();
  console::showBanner();
  core::resetStats(stats);
  board::scanFileAreas(stats);
  core::scaleTotalSize(stats);
  console::endLine();
  console::presentConsole();
  board::scanUsers(stats);
  console::presentConsole();  // the last user row, while the bulletins are written
  bulletin::lockBoard();
  bulletin::refuseCaseTwins();
  bulletin::writeAnsiBulletin(stats);
  console::showPhase("   Compiling ANSI Data....");
  bulletin::writeAsciiBulletin(stats);
  console::showPhase("   Compiling ASCII Data....");
  bulletin::writeScreenScript(stats);
  bulletin::writeWebFiles(stats);
  bulletin::prepareScreenScriptCompile();
  console::showPhase("   Compiling Tel-QZ Data....");
  bulletin::compileScreenScript();
  bulletin::unlockBoard();
  core::endRun(0);
}
