// Placeholder until the bulletin writers are built.
#include "bulletin/bulletins.h"

void writeAnsiBulletin(const BoardStats&) {}
void writeAsciiBulletin(const BoardStats&) {}
void writeScreenScript(const BoardStats&) {}
