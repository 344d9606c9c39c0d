// The lines that tell how the compile step went: the DOS program examined
// nothing of it, so these are the port's own. Each says what did not happen
// and what the sysop can set.
#pragma once

#include <cstddef>

namespace core {

/// COMSPEC is unset or empty (`cut`: longer than 255 characters), so the
/// command tail never ran.
void sayNoInterpreter(const char* commandTail, bool cut);

/// The interpreter at `path` could not be started for the tail, and why.
void sayInterpreterNotStarted(const char* path, const char* commandTail, const char* reason);

/// The interpreter ended with a status other than 0 (`signalled`: a signal
/// of that number ended it).
void sayInterpreterFailed(const char* path, const char* commandTail, bool signalled, int status);

/// The batch file is still there after the step.
void warnBatchFileLeft(const char* dosPath);

/// A TALLYUP_STRICT value that is neither "0" nor "1" (strict is used).
void warnStrictValue(const char* value, std::size_t length);

}  // namespace core
