// What the bridge asks of the host besides process control
// (dosbox_process.h): the current directory, the drive folder, the
// environment, whole files, the log, a folder of its own and the paths DOSBox
// is handed. The bridge's other files reach the OS only through these and
// dosbox_process.h. One implementation per host, in the host's folder; on
// Windows every call is the UTF-16 one, the bridge's strings being UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dosbox_bridge {

/// The current directory, absolute; "" when it cannot be read.
std::string currentDirectory();

/// The drive folder TALLYUP_DRIVE names, with tallyup's rule: `setting` gets
/// the value ("/" when unset or empty), `folder` its absolute path with links
/// resolved ("/" on Linux, the current drive's root on Windows, when unset).
/// False when there is no such folder.
bool findDriveFolder(std::string* setting, std::string* folder);

/// The value of an environment variable; "" when it is unset.
std::string environmentVariable(const char* name);

/// Whether `c` ends a name in a path on this host ('/', and '\\' on Windows).
bool isPathSeparator(char c);

/// The DOSBox program to start: TALLYUP_DOSBOX_PROGRAM (`setting`) when set;
/// else on Linux "dosbox", looked for on PATH; on Windows DOSBox.exe beside
/// the bridge, on PATH, or in a "DOSBox*" folder of the program folders.
std::string dosboxProgram(const std::string& setting);

/// How reading a small file went.
enum class SmallFileRead {
  kRead,        ///< the whole file is in the text
  kCannotOpen,  ///< missing or not readable
  kNotRegular,  ///< a folder, a FIFO, a device...
  kTooLarge,    ///< more than the limit
};

/// Reads a regular file of at most `limit` bytes without ever waiting: a FIFO
/// or a device is refused at once, without a byte read.
SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string* contents);

/// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string* contents);

/// Makes `contents` the whole of a file, created when missing; false when
/// any of it cannot be written.
bool writeWholeFile(const std::string& path, const std::string& contents);

/// The log's descriptor (appending, created when missing, not inherited by
/// DOSBox's own children); the null device for "". -1 when it cannot be
/// opened, -2 when the path names something other than a regular file.
int openLog(const std::string& path);

/// Appends text to the log's descriptor (nothing for the null device).
void appendToLog(int log, const std::string& lines);

/// Sets a variable of the environment DOSBox is started with.
void setVariable(const char* name, const std::string& value);

/// Removes from that environment every variable whose name starts with
/// `prefix`, in any case (DOSBox reads DOSBOX_<SECTION>_<NAME> as settings
/// and start-up lines of its own).
void removeVariablesStartingWith(const char* prefix);

/// The names in a folder (none when it cannot be read).
std::vector<std::string> folderNames(const std::string& folder);

/// What a name in a folder is, as DOSBox's own file search sees it there
/// (links followed).
enum class EntryKind { kNone, kFile, kFolder };
EntryKind entryKind(const std::string& path);

/// Removes the name itself (a link, never its target); false when it cannot.
bool removeName(const std::string& path);

/// Removes a folder and all below it, as far as it can (links go as names,
/// never what they lead to).
void removeTree(const std::string& path);

/// A folder's path as DOSBox can open it, on its command line and in its
/// configuration: on Linux as it stands; on Windows, where DOSBox for Windows
/// reads paths in the ANSI code page, the path when each of its letters has
/// a place in that code page, else its short (8.3) form; "" when neither.
std::string dosboxPath(const std::string& path);

/// Text for a configuration file DOSBox reads: on Linux as it stands, on
/// Windows in the ANSI code page (its paths from dosboxPath).
std::string dosboxText(const std::string& configuration);

/// The folder that new temporaries go below: $TMPDIR when it is an absolute,
/// plain path (isPlainHostPath), the host's usual one otherwise.
std::string temporaryRoot();

/// Makes a new folder of this process's own below `parent`, its name starting
/// with `prefix`; its path, or "" when it cannot.
std::string makeUniqueFolder(const std::string& parent, const char* prefix);

}  // namespace dosbox_bridge
