// Makes every later change of directory in this process (and the programs it
// starts) fail, so a test can reach the failure path of a step whose earlier
// file operations in the same directory succeed.
#pragma once

namespace testing_support {

/// From now on chdir and fchdir fail with `error` (an errno value). False when the
/// host refused the filter.
bool denyDirectoryChanges(int error);

}  // namespace testing_support
