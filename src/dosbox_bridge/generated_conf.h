// What the bridge hands DOSBox: its own configuration (the settings that keep
// it headless, quiet and in the caller's priority, and the start-up mounts),
// and the batch file that runs the DOS command line.
#pragma once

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
  std::string commandLine;              ///< the DOS command line, as written
};

/// The batch file's name in the private folder, and the marker it leaves there
/// once the command line has returned, which starts with one of the two words.
inline constexpr char kBatchName[] = "RUN.BAT";
inline constexpr char kMarkerName[] = "DONE.TXT";
inline constexpr char kReturnedWell[] = "done";
inline constexpr char kReturnedWithErrorlevel[] = "errorlevel";

/// The bridge's configuration file, given after a board's own so that its
/// settings win. Its folders must be plain host paths (isPlainHostPath).
std::string bridgeConf(const DosRun& run);

/// The batch file (CR LF lines): to the drive and directory, the command line
/// through CALL with `%` passed literally, then the marker saying whether
/// ERRORLEVEL was 0 after it.
std::string runBatch(const DosRun& run);

/// A drive letter for the private folder that neither the board's drive nor
/// the board's start-up lines use (0 when every one is taken).
char freeLetter(char driveLetter, const std::vector<char>& taken);

}  // namespace dosbox_bridge
