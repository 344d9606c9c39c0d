// What the bridge hands DOSBox: its own configuration (the settings that keep
// it headless, quiet and in the caller's priority, and the start-up mounts),
// and the batch file that runs the DOS command line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dosbox_bridge {

/// Where things are mounted and what runs.
struct DosRun {
  char driveLetter = 'C';               ///< the board's drive
  std::string driveFolder;              ///< mounted as driveLetter
  char privateLetter = 'Y';             ///< the bridge's private folder
  std::string privateFolder;            ///< holds the batch file and the marker
  std::vector<std::string> boardLines;  ///< a board's kept start-up lines
  std::string dosDirectory;             ///< "\VANDOR\QZDRAW"
  std::string hostDirectory;            ///< the host folder dosDirectory names
  std::string commandLine;              ///< the DOS command line, as written
  bool captureScreen = false;           ///< save the screen for the log once it returns
};

/// The batch file's name in the private folder, and the marker it leaves there:
/// "done" once the command line has returned with ERRORLEVEL 0, "errorlevel N"
/// with N, "nocd" when DOS could not change to the directory (the command line
/// did not run). The screen program and the screen it saves, for the log.
inline constexpr char kBatchName[] = "RUN.BAT";
inline constexpr char kMarkerName[] = "DONE.TXT";
inline constexpr char kReturnedWell[] = "done";
inline constexpr char kReturnedWithErrorlevel[] = "errorlevel";
inline constexpr char kDirectoryNotReached[] = "nocd";
inline constexpr char kScreenProgramName[] = "SCREEN.COM";
inline constexpr char kPlaceProgramName[] = "HERE.COM";
inline constexpr char kScreenName[] = "SCREEN.BIN";

/// The longest drive folder or private folder path the bridge mounts: DOSBox
/// 0.74 aborts from 239 characters on (its drive description is 256 bytes).
inline constexpr std::size_t kLongestMountedPath = 200;
/// The longest DOS directory the command line runs in: DOSBox's paths hold 80
/// characters, so a file's full 8.3 name in a directory over 67 long cannot
/// be reached.
inline constexpr std::size_t kLongestDosDirectory = 60;
/// DOSBox's start-up batch holds 4096 bytes (each line ended by CR LF) and
/// aborts beyond them; the bridge keeps a margin.
inline constexpr std::size_t kStartUpRoom = 3840;

/// The bridge's configuration file, given after a board's own so that its
/// settings win. Its folders must be plain host paths (isPlainHostPath).
std::string bridgeConf(const DosRun& run);

/// The batch file (CR LF lines): to the drive and directory (the marker says
/// so when that fails, and nothing runs), the command line through CALL with
/// `%` passed literally, then the marker saying how it returned.
std::string runBatch(const DosRun& run);

/// For the check: the batch file that only writes DOS's PATH (as `path`
/// shows it) into kPathName on the private drive, from the same directory
/// and with the same marker as runBatch; nothing is written on the drive.
std::string pathBatch(const DosRun& run);

/// For the check: the places DOS looks for `command` from the current
/// directory, in its order: the directory itself, then each folder of
/// `pathLine` ("PATH=Z:\;C:\QZ"), each with .COM, .EXE and .BAT.
std::vector<std::string> commandPlaces(const std::string& command, const std::string& pathLine);

/// For the check: the batch file that writes into kFoundName the first of
/// `places` that exists ("none" when none does), as runBatch places itself.
std::string searchBatch(const DosRun& run, const std::vector<std::string>& places);

/// The files the check's batch files leave on the private drive.
inline constexpr char kPathName[] = "PATH.TXT";
inline constexpr char kFoundName[] = "FOUND.TXT";

/// The start-up commands given after the configuration files (DOSBox's -c).
std::vector<std::string> startCommands(const DosRun& run);

/// The bytes DOSBox's start-up batch takes for the bridge's configuration's
/// [autoexec] section and the start-up commands.
std::size_t startUpBytes(const DosRun& run);

/// A .COM program that ends with ERRORLEVEL 0 when DOS's current drive is
/// `driveLetter` and its current directory there is `dosDirectory`
/// ("\VANDOR\QZDRAW", upper case), 1 otherwise.
std::string placeProgram(char driveLetter, const std::string& dosDirectory);

/// A .COM program that saves the 80x25 text screen (character and attribute
/// bytes) as kScreenName on the private drive.
std::string screenProgram(char privateLetter);

/// The saved screen as lines of text (trailing blanks and blank rows left
/// out), each ended by LF, code page 437 shown as UTF-8.
std::string screenText(const std::string& saved);

/// A drive letter for the private folder that neither the board's drive nor
/// the board's start-up lines use (0 when every one is taken).
char freeLetter(char driveLetter, const std::vector<char>& taken);

}  // namespace dosbox_bridge
