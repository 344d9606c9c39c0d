// The three bulletins and the compile step that hands the script to the
// board package's compiler.
#pragma once

#include "bulletin/bulletin_writer.h"
#include "core/board_stats.h"

namespace bulletin {

/// Ends the run with kDosCaseTwins when a file the run writes (the three
/// bulletins, the batch file) or a folder on the way to one has a twin whose
/// name differs only in case; before the first of them is written.
void refuseCaseTwins();

/// The colour screen, 23 lines.
void writeAnsiBulletin(const core::BoardStats& stats);

/// The bytes of the colour screen as this run wrote it, for the web files.
const BulletinCopy& writtenAnsiBulletin();

/// The plain code page 437 screen, 21 lines.
void writeAsciiBulletin(const core::BoardStats& stats);

/// The graphics screen script, 41 lines.
void writeScreenScript(const core::BoardStats& stats);

/// The compile step's first half: writes the batch file, saves the current
/// directory and makes the compiler's directory current.
void prepareScreenScriptCompile();

/// The second half: runs the board package's script compiler through the command
/// interpreter, then the batch file's removal, and makes the saved directory
/// current again.
void compileScreenScript();

}  // namespace bulletin
