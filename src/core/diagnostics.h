// Lines for whoever is not looking at the console (a scheduler's mail, the
// journal, a file standard error was sent to): one line for the failure that
// ends the run, one warning for each record file the run skips, a word on a
// long wait. Written to standard error only when it is not the terminal the
// console draws on; a successful run with nothing skipped writes nothing. All
// of it is done only when there is something to say, never per record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/error_sites.h"

namespace core {

/// Notes the line for the failure about to end the run: what failed ("cannot
/// open the area list"), the DOS path of the file or folder (null for none),
/// the DOS error number. The exit path writes it after the run's last output.
/// The first note stands; a failRun after it adds none of its own.
void noteFailure(const char* what, const char* dosPath, std::uint16_t error);

/// Notes the line for a failure at a checked site, in the words the site's
/// step has ("cannot create"), unless a line is noted already.
void noteSiteFailure(ErrorSite site, const char* dosPath, std::uint16_t error);

/// Notes the line for a failure on a host path (not a DOS one), as noteFailure.
void noteFailureAtHostPath(const char* what, const char* hostPath, std::uint16_t error);

/// Notes the line for a wait for the board's lock that reached its limit.
void noteLockWaitGivenUp(const char* dosFolder, std::uint64_t seconds, std::uint16_t error);

/// Writes the noted line, if any; called by the exit path.
void writeNotedFailure();

/// Warns now of a record file the run skips ("the file list"), with why.
void warnSkippedFile(const char* what, const char* dosPath, std::uint16_t error);

/// Says now that the run waits for another run on the board.
void sayWaitingForBoard(const char* dosFolder);

/// Warns now that no lock can be had on the board, so runs may overlap.
void warnNoBoardLock(const char* dosFolder);

/// Warns now of a setting that is not a whole number of seconds.
void warnNotWholeSeconds(const char* name, const char* value, std::size_t length,
                         std::uint64_t usedSeconds);

/// Warns now that a setting is longer than the room for it, so it is not used.
void warnSettingTooLong(const char* name, std::size_t room);

/// Warns now that no web file is written: the web folder (a host path, from
/// the setting `name`) is missing, is no folder or cannot be written.
void warnWebFolder(const char* name, const char* folder, std::uint16_t error);

/// Warns now that the web file `file` in `folder` is not written: why in
/// words when `why` is given, else the DOS error's reason.
void warnWebFileNotWritten(const char* folder, const char* file, std::uint16_t error,
                           const char* why);

/// Says now that this build draws no picture, so the web page is written
/// without `file`.
void sayNoWebPicture(const char* folder, const char* file);

}  // namespace core
