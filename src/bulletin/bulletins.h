// The three bulletins and the compile step that hands the script to the
// host's compiler.
#pragma once

#include "core/board_stats.h"

inline constexpr char kAnsiBulletinPath[] = "\\vandor\\english\\graphics\\tallyup.ans";
inline constexpr char kAsciiBulletinPath[] = "\\vandor\\english\\graphics\\tallyup.asc";
inline constexpr char kScreenScriptPath[] = "\\vandor\\english\\graphics\\tallyup.tqz";

/// Waits until no other run works on this board, then holds it until
/// unlockBoard or the end of the run. Without a lock to be had (the folder is
/// missing) it goes on at once.
void lockBoard();

/// Lets the next run on this board go on.
void unlockBoard();

/// The colour screen, 23 lines.
void writeAnsiBulletin(const BoardStats& stats);

/// The plain code page 437 screen, 21 lines.
void writeAsciiBulletin(const BoardStats& stats);

/// The graphics screen script, 41 lines.
void writeScreenScript(const BoardStats& stats);

/// Writes the batch file and runs the host's script compiler through the
/// command interpreter in the compiler's directory.
void compileScreenScript();
