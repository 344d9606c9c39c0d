// Placeholder until the compile step is built.
#include "bulletin/bulletins.h"

void compileScreenScript() {}
