// "del NAME > nul" done by the bridge itself, as DOSBox's own del does it on
// a mounted folder, without starting a DOSBox for it.
#pragma once

#include <string>

namespace dosbox_bridge {

/// The file name when the DOS command line is exactly "del NAME" or
/// "del NAME > nul" with one plain 8.3 name (no wildcard, no path); "" for
/// any other command line.
std::string plainDeleteName(const std::string& commandLine);

/// Deletes `name` in the folder the bridge was started in, as DOSBox's del
/// does, when that folder holds an entry of that very name (as the host names
/// files: exactly on Linux, in any case on Windows): a file or a
/// link to one (the link itself, never its target) goes, a folder or a
/// dangling link stays. It works on the folder itself, not on a path to it,
/// so a folder renamed meanwhile, or a link put in its place, changes
/// nothing. False, and nothing done, for a name DOS would have to map (an
/// alias with '~', no such entry): DOSBox's own del does those.
bool deleteAsDosboxDoes(const std::string& name);

}  // namespace dosbox_bridge
