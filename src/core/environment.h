// Looking up an entry of the process's environment block as DOS does.
#pragma once

#include "text/short_string.h"

namespace core {

/// Finds `name` in `block` (NAME=value strings in stored order, ended by a
/// null pointer): the name in capitals (a to z only), cut to 31 characters,
/// with "=" appended, is compared byte for byte with the start of each entry,
/// and the first that begins with it wins. So an entry stored in lower case is
/// not found. `value` gets the rest of that entry, cut to 255 characters, or
/// stays empty when nothing matches. Returns true when the value was cut (it
/// was longer than 255 characters), so a caller can refuse the cut one.
bool lookupEnvironment(const char* const* block, const char* name, text::ShortString<255>& value);

}  // namespace core
