// The lock files that tallyup's runs leave for the boards a test made: one
// empty file per graphics folder in the host's lock folder, which the
// program keeps (a later run takes turns on it). A test that removes its
// boards removes their lock files with them, so the suite leaves no lock
// folder fuller than it found it.
#pragma once

#include <string>

namespace testing_support {

/// Removes the lock file of every folder at or below `folder` (links not
/// followed), wherever the program keeps it; the folders themselves stay.
void removeBoardLocks(const std::string& folder);

}  // namespace testing_support
