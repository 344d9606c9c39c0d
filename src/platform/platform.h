// The DOS services tallyup uses, as one narrow interface. This header is the
// only place that knows there is a host; each host has its own implementation
// folder (posix/, windows/), chosen by the build.
//
// Every operation that can fail returns a DOS error number: kDosOk for
// success, otherwise one of the numbers below as the host failure maps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// ---------------------------------------------------------------- DOS error numbers

/// The DOS error numbers the operations return and a failed run reports.
inline constexpr std::uint16_t kDosOk = 0;
inline constexpr std::uint16_t kDosFileNotFound = 2;
inline constexpr std::uint16_t kDosPathNotFound = 3;
inline constexpr std::uint16_t kDosTooManyOpenFiles = 4;
inline constexpr std::uint16_t kDosAccessDenied = 5;
inline constexpr std::uint16_t kDosInvalidHandle = 6;
/// A file another process holds: for tallyup, a board lock that is not given back in time.
inline constexpr std::uint16_t kDosSharingViolation = 32;
/// Two names in one folder that differ only in case (case twins), where a
/// DOS path names one of them: DOS would show one and tallyup could use the
/// other. DOS's "file exists".
inline constexpr std::uint16_t kDosCaseTwins = 80;
/// The highest number the DOS services themselves return.
inline constexpr std::uint16_t kDosLastServiceError = 88;
/// A read that delivered less than a whole record (or read before the start).
inline constexpr std::uint16_t kDosShortRead = 100;
/// A write the host took fewer bytes of than given (a full disk).
inline constexpr std::uint16_t kDosShortWrite = 101;
/// A record file used while not open.
inline constexpr std::uint16_t kDosFileNotOpen = 103;
/// Device errors: kDosDeviceErrorBase plus the device's own error code.
inline constexpr std::uint16_t kDosDeviceErrorBase = 150;
inline constexpr std::uint16_t kDosWriteProtected = 150;
inline constexpr std::uint16_t kDosWriteFault = 160;
inline constexpr std::uint16_t kDosReadFault = 161;
inline constexpr std::uint16_t kDosGeneralFailure = 162;

/// A host file handle; kNoHandle when closed.
using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

/// Longest host path the platform builds for a DOS path.
inline constexpr std::size_t kHostPathRoom = 4096;

// ---------------------------------------------------------------- start-up

/// Called first, before anything opens a file: a standard stream that is not
/// there can never be written into a file the run opens. On POSIX each of
/// descriptors 0, 1 and 2 that is closed is opened on /dev/null; on Windows a
/// missing standard handle is dropped, so nothing is written to it. Open
/// streams stay as they are.
void guardStandardStreams();

/// Resolves the drive folder TALLYUP_DRIVE names (the host's own drive when
/// it is unset) once and holds it for the run: every DOS path is looked up
/// from it, whatever its name comes to name later. Called at start-up, after
/// guardStandardStreams (a lookup before it opens the drive itself); called
/// again, it lets the drive go and opens the one TALLYUP_DRIVE names now (a
/// test that sets another). The setting is read here only, never per lookup.
void openDrive();

// ---------------------------------------------------------------- files

/// Opens an existing regular file for read and write, as DOS open mode 2 does:
/// a read-only file, a directory or any non-regular file fails with
/// kDosAccessDenied; a file too large for the host to open fails with
/// kDosShortRead, as its records cannot be read. `*length` is the file's
/// length in bytes as the open found it.
std::uint16_t openExisting(const char* dosPath, Handle* handle, std::int64_t* length);

/// For a check that writes nothing: opens an existing regular file for
/// reading only (a directory or any non-regular file fails with 5).
std::uint16_t openForReading(const char* dosPath, Handle* handle);

/// For the same check: what a write to the existing file (`folder` false) or
/// into the folder (`folder` true) a DOS path names would meet, found without
/// writing: 0, 5 when it is read-only or not permitted, 150 on a read-only
/// file system, or the lookup's own number.
std::uint16_t checkWriteAccess(const char* dosPath, bool folder);

/// For the same check: why the program at a host path cannot be started
/// (null when it can), in a line's words.
const char* checkProgram(const char* hostPath);

/// The length in bytes of an open file.
std::uint16_t fileLength(Handle handle, std::int64_t* length);

/// Reads `count` bytes at `offset`, fewer only at the end of the file; `*got`
/// says how many arrived.
std::uint16_t readAt(Handle handle, std::int64_t offset, void* buffer, std::uint32_t count,
                     std::uint32_t* got);

/// Gives an open handle back to the host.
std::uint16_t closeHandle(Handle handle);

/// An output file being written: either a temporary beside the file it will
/// replace (renamed over it when finished) or, where a rename could not keep
/// the file what it was, the file itself written in place.
struct OutputFile {
  Handle handle = kNoHandle;
  bool inPlace = false;
  bool durable = true;  ///< on the disk before it takes the file's place
  /// The file and its temporary as the host's calls take them (on POSIX from
  /// the drive folder the run holds, unless a link led elsewhere).
  char finalPath[kHostPathRoom];
  char tempPath[kHostPathRoom];
};

/// Starts replacing the file a DOS path names. Nothing on disk changes when it
/// fails: kDosPathNotFound for a missing directory, kDosAccessDenied for a
/// read-only or non-regular target, kDosCaseTwins for a name with a twin.
/// The temporary's name is this run's own (the file's name, the process id, a
/// count, ".tallyup-tmp"), created exclusively and never through a link;
/// temporaries beside the file that ended runs left are removed first. Called
/// while the board's lock is held, so no live run's temporary is among them.
std::uint16_t beginOutput(const char* dosPath, OutputFile* file);

/// Starts replacing a file that lives only a moment (the batch file, which
/// the compile step deletes again), as beginOutput does and with its error
/// numbers, the same temporary, never through a link, and renamed into place
/// whole; only it is not waited onto the disk first.
std::uint16_t beginPassingOutput(const char* dosPath, OutputFile* file);

/// Starts replacing the file `name` in a host folder (UTF-8, not a DOS path:
/// a folder a setting names), as beginOutput does and with its temporary,
/// except that it is never written in place: where a rename could not keep
/// the file what it was, it fails (kDosPathNotFound for a folder that is not
/// there or is no folder, kDosAccessDenied or kDosWriteProtected for one this
/// run may not write), so a reader of the folder only ever finds the old file
/// or the new one whole.
std::uint16_t beginHostOutput(const char* hostFolder, const char* name, OutputFile* file);

/// Appends bytes; kDosShortWrite when the host takes fewer than given (a full
/// disk).
std::uint16_t writeOutput(OutputFile* file, const void* bytes, std::uint32_t count);

/// Closes the output and puts it in place of the earlier file.
std::uint16_t finishOutput(OutputFile* file);

/// After a failure: closes and removes the temporary, so the earlier file
/// stays as it was. Never fails.
void abandonOutput(OutputFile* file);

// ---------------------------------------------------------------- the board's lock

/// What one try at the board's lock found.
enum class BoardLock {
  kHeld,      ///< this run holds it now
  kBusy,      ///< another run holds it; try again later
  kNoFolder,  ///< the folder is not there: the create that follows fails
  kUnknown,   ///< the host has no locks there: go on without
  kRefused,   ///< the lock cannot be trusted or had: boardLockRefusal says why
};

/// Tries once, without waiting, to take the lock that serialises the runs on
/// the board whose folder `dosFolder` names. The host drops it when its holder
/// ends, however it ends. Only the board's own users can take it.
BoardLock tryLockBoard(const char* dosFolder);

/// Why a try found kRefused: the DOS error and what is wrong, in words that
/// follow the lock's path in a line.
struct LockRefusal {
  std::uint16_t error;
  const char* why;
};
LockRefusal boardLockRefusal();

/// The host path of what the lock is taken on, for the lines that name it;
/// "" before the first try or where the lock is no file.
const char* boardLockPath();

/// Gives the board's lock back; nothing when it is not held.
void releaseBoardLock();

// ---------------------------------------------------------------- directories

/// The current directory as the host reports it, for a later restore.
struct SavedDirectory {
  char hostPath[kHostPathRoom];
};

/// Saves the current directory (the drive folder when it cannot be read).
void saveCurrentDirectory(SavedDirectory* saved);

/// Makes a saved directory current again; kDosPathNotFound when it no longer
/// exists.
std::uint16_t restoreDirectory(const SavedDirectory* saved);

/// Makes the directory a DOS path names current.
std::uint16_t changeDirectory(const char* dosPath);

// ---------------------------------------------------------------- screen

/// One character cell: a code page 437 byte and a PC colour attribute (bits 0
/// to 3 foreground, 4 to 6 background, 7 blinking).
struct ScreenCell {
  std::uint8_t glyph;
  std::uint8_t attribute;
};

/// The screen's window: its size in cells, the PC attribute of the cell under
/// its cursor (light grey on black, 7, where cells cannot be read back), and
/// whether it can place its cursor anywhere; one that cannot (a dumb
/// terminal, a log) is shown plain lines.
struct ScreenInfo {
  int columns;
  int rows;
  std::uint8_t attribute;
  bool addressable;
};

/// Opens the screen the run is shown on (the controlling terminal or the
/// console, never standard output) with echo off and tells its window (80 x
/// 25 when it cannot tell); false when there is none. Columns and rows below
/// count from 0 and are the window's.
bool openScreen(ScreenInfo* info);

/// True once after the window changed its size, with the new size.
bool takeWindowResized(int* columns, int* rows);

/// Shows `count` cells from a column of one row onwards, each in its own
/// attribute. The cells stay within the row and the window.
void showCells(int column, int row, const ScreenCell* cells, int count);

/// On a screen that cannot place its cursor: shows the cells' glyphs as one
/// line of text, then a line end.
void showLine(const ScreenCell* cells, int count);

/// Blanks the whole screen in the attribute; the cursor does not move.
void clearScreenTo(std::uint8_t attribute);

/// Puts the screen's cursor on a cell.
void placeCursor(int column, int row);

/// Sounds the screen's bell once.
void ringBell();

/// Passes on to the screen what the host still holds back; called at the end
/// of each render.
void flushScreen();

/// Resets the screen's colour state, passes on what is held back, puts the
/// modes back as they were at open and lets the screen go; what it shows and
/// its cursor stay as they are.
void closeScreen();

/// True once after the screen was given away and taken back (a stop and a
/// continue): what it shows is then unknown, and the next render draws it
/// whole.
bool takeScreenLost();

// ---------------------------------------------------------------- keys, time

/// Drops keys typed but not yet read.
void discardTypeAhead();

/// Starts a tone of that frequency on the host's speaker, heard during the
/// waits until stopTone; false when the host has none (a terminal's bell is
/// then the tone).
bool startTone(unsigned hertz);

/// Ends the tone.
void stopTone();

/// Really waits that many milliseconds.
void sleepMilliseconds(unsigned milliseconds);

/// A clock that only goes forward, in milliseconds from an unspecified start;
/// cheap to read, a few milliseconds of resolution at most.
std::uint64_t monotonicMilliseconds();

/// The date and time of the host's clock in its local time zone, and that
/// zone's offset from UTC.
struct WallClock {
  int year, month, day, hour, minute, second;
  int utcOffsetMinutes;  ///< east of UTC positive
};

/// Reads the host's clock.
void readWallClock(WallClock* clock);

/// Takes over the break key (the interrupt signal): it only sets a flag. The
/// first call also records the signal handling and terminal modes found at
/// start, for the command interpreter.
void installBreakHandler();

/// True once after each break; clears the flag.
bool takeBreakRequest();

/// Gives the break key back to the handling found at start.
void restoreBreakHandler();

/// Takes over the ways a run is ended, stopped or limited from outside.
/// Ended (terminate, hang-up, quit; a console closed, a log-off, a shutdown):
/// at once the screen is given back as the exit path gives it back and the
/// temporaries are removed, then the process ends by that same cause.
/// Stopped: the screen is given back first and taken again on continue. A
/// closed pipe or the file size limit only makes the write fail. What was
/// ignored at start stays ignored. Called after installBreakHandler.
void takeOverOutsideSignals();

// ---------------------------------------------------------------- process

/// How a run of the command interpreter ended.
enum class InterpreterEnd {
  kExited,      ///< it ended by itself, with `status`
  kSignalled,   ///< a signal ended it; `status` is the signal's number
  kNotStarted,  ///< it could not be started; `reason` says why
};

/// The outcome of one run of the command interpreter.
struct InterpreterOutcome {
  InterpreterEnd end = InterpreterEnd::kExited;
  int status = 0;
  const char* reason = "";      ///< why it could not be started, in words
  std::size_t errorLength = 0;  ///< bytes of its standard error kept (see runInterpreter)
};

/// Runs the command interpreter at `programPath` and waits for it to end. Its
/// arguments are the command tail (at most 126 characters) split at blanks;
/// it gets the environment, the current directory, and the signal handling
/// and terminal modes found at start. While it runs the program ignores the
/// break key; afterwards it has its own handling and modes back. With
/// `errorRoom` above 0, what it writes to standard error goes into
/// `errorBytes` (the first `errorRoom` bytes) instead, so that nothing lands
/// on a screen the run holds; a host that cannot do so leaves it as it is.
InterpreterOutcome runInterpreter(const char* programPath, const char* commandTail,
                                  char* errorBytes = nullptr, std::size_t errorRoom = 0);

/// True when the DOS path names a file that is there (looked up afresh).
bool dosFileExists(const char* dosPath);

/// The process's environment block: NAME=value strings in stored order,
/// ended by a null pointer.
const char* const* environmentBlock();

/// Writes bytes to standard output with one write, unbuffered.
void writeStandardOutput(const void* bytes, std::size_t count);

// ---------------------------------------------------------------- diagnostics

/// True when standard error is the terminal the screen is drawn on (the
/// controlling terminal; on Windows the console), where a line would land on
/// the screen.
bool standardErrorIsScreen();

/// True when standard error is the journal: JOURNAL_STREAM names its device
/// and inode, so each line may carry its priority.
bool standardErrorIsJournal();

/// Writes bytes to standard error, unbuffered; what cannot be written is lost.
void writeStandardError(const void* bytes, std::size_t count);

/// The host path a DOS path names, absolute, as the translation gives it: the
/// names found case-insensitively, and from the first one that cannot be found
/// on, the rest as written. UTF-8; `hostPath` has kHostPathRoom bytes. For the
/// lines that name a file, never per record.
void describeHostPath(const char* dosPath, char* hostPath);

/// For a DOS path whose lookup met case twins (kDosCaseTwins): the host paths
/// of the two names, absolute and UTF-8, the first in byte order first (each
/// kHostPathRoom bytes); both empty when the path meets none now.
void describeCaseTwins(const char* dosPath, char* first, char* second);

/// True when the lookup of a DOS path (a file to be written, or any path)
/// meets case twins on its way or at its end.
bool meetsCaseTwins(const char* dosPath);

/// The first folder on the way to the host path a DOS path names that the
/// run may not enter (its search permission denied), into `hostFolder`
/// (kHostPathRoom bytes); false when there is none.
bool findDeniedFolder(const char* dosPath, char* hostFolder);

/// The name of the user the run is ("uid N" when it has none), for the lines
/// that say who may not do something; "" where the host cannot tell.
const char* runUserName();

/// Where DOS paths lead when TALLYUP_DRIVE is unset, in a line's words; ""
/// where unset is the host's usual (no line then puts a failure down to it).
const char* unsetDriveMeaning();

/// What TALLYUP_DRIVE names.
enum class DriveFolder {
  kFolder,      ///< a folder (or unset: the host's own drive)
  kMissing,     ///< nothing of that name
  kNotAFolder,  ///< something that is no folder
};

/// Whether the drive folder is there; `setting` gets TALLYUP_DRIVE as set (""
/// when unset) and `absolute` the same made absolute (kHostPathRoom bytes).
DriveFolder checkDriveFolder(const char** setting, char* absolute);

/// Ends the process at once with the exit code; no exit handler runs.
[[noreturn]] void exitProcess(std::uint8_t exitCode);

}  // namespace platform
