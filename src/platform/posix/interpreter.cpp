// Starting the command interpreter. Not in place yet: the compile step's
// interpreter runs are skipped.
#include "platform/platform.h"

namespace platform {

void runInterpreter(const char*, const char*) {}

}  // namespace platform
