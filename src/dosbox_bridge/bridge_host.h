// What the bridge asks of the host besides process control
// (dosbox_process.h): the current directory, the drive folder, the log, the
// environment DOSBox gets and a folder of its own. One implementation per
// host, in the host's folder.
#pragma once

#include <string>

namespace dosbox_bridge {

/// The current directory, absolute; "" when it cannot be read.
std::string currentDirectory();

/// The drive folder TALLYUP_DRIVE names, with tallyup's rule: `setting` gets
/// the value ("/" when unset or empty), `folder` its absolute path with links
/// resolved. False when there is no such folder.
bool findDriveFolder(std::string* setting, std::string* folder);

/// Opens the log for appending, created when missing ("" for none: the null
/// device); the descriptor, not inherited by DOSBox's own children, or -1.
int openLog(const std::string& path);

/// Sets a variable of the environment DOSBox is started with.
void setVariable(const char* name, const std::string& value);

/// The folder that new temporaries go below: $TMPDIR when it is an absolute,
/// plain path (isPlainHostPath), the host's usual one otherwise.
std::string temporaryRoot();

/// Makes a new folder of this process's own below `parent`, its name starting
/// with `prefix`; its path, or "" when it cannot.
std::string makeUniqueFolder(const std::string& parent, const char* prefix);

}  // namespace dosbox_bridge
