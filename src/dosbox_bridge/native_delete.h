// "del NAME > nul" done by the bridge itself, as DOSBox's own del does it on
// a mounted folder, without starting a DOSBox for it.
#pragma once

#include <string>

namespace dosbox_bridge {

/// The file name when the DOS command line is exactly "del NAME" or
/// "del NAME > nul" with one plain 8.3 name (no wildcard, no path); "" for
/// any other command line.
std::string plainDeleteName(const std::string& commandLine);

/// Deletes `name` in `folder` as DOSBox's del does: the entry of that exact
/// name, else the one entry equal to it but for case; a file or a link to one
/// (the link itself, never its target) goes, a folder or a dangling link
/// stays, and nothing found is no error. False when it cannot tell which
/// entry DOSBox would take (twins differing only in case, none exact).
bool deleteAsDosboxDoes(const std::string& folder, const std::string& name);

}  // namespace dosbox_bridge
