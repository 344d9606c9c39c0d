// The bridge's private temporary folder: DOSBox's configuration, the batch
// file and the marker live there, and it is removed on every way out.
#pragma once

#include <cstddef>
#include <string>

namespace dosbox_bridge {

/// Makes a new folder of its own below $TMPDIR (or /tmp when that is unset or
/// not a plain path), its name carrying this process's id
/// ("tallyup-dosbox.<id>-XXXXXX"); "" when it cannot. The folders there that
/// bridges killed outright left (this user's, their owner gone) go first.
std::string makePrivateFolder();

/// The length of the path makePrivateFolder will make, known before it is made.
std::size_t privateFolderPathLength();

/// Removes the folder and everything in it; nothing when `folder` is "".
void removePrivateFolder(const std::string& folder);

}  // namespace dosbox_bridge
