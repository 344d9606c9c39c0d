// The DOS current directory that matches a host directory inside the drive
// folder, as DOSBox shows the mounted folder.
#pragma once

#include <string>

namespace dosbox_bridge {

/// The DOS directory ("\VANDOR\QZDRAW", "\" for the drive folder itself), or
/// a refusal.
struct DosDirectory {
  std::string path;     ///< the DOS path, when found
  std::string refusal;  ///< why there is none ("" when found)
};

/// True for a name DOSBox shows as it stands: a plain 8.3 name of the
/// characters DOS allows in a file name.
bool isPlainShortName(const std::string& name);

/// Maps `hostDirectory` (absolute, symbolic links resolved) below
/// `driveFolder` (the same) onto its DOS path. Refused: a directory outside
/// the drive folder, a component that is not a plain 8.3 name, or one with a
/// case twin beside it (DOSBox shows both under made-up names).
DosDirectory dosDirectoryFor(const std::string& driveFolder, const std::string& hostDirectory);

/// The file in `hostDirectory` that the command line's first word names
/// (with .COM, .EXE or .BAT when it names none), when that file has a twin
/// differing only in case beside it, which DOSBox might run in its place;
/// "" when there is none.
std::string commandCaseTwin(const std::string& hostDirectory, const std::string& commandLine);

}  // namespace dosbox_bridge
