// Placeholder until the screen model is built: the console shows nothing.
#include "console/console.h"

void openConsole() {}
void closeConsole() {}
void presentConsole() {}
void clearScreen() {}
void setColour(int) {}
void moveTo(int, int) {}
void writeText(const std::uint8_t*, std::size_t) {}
void writeText(const char*) {}
void writeNumber(std::int64_t) {}
void endLine() {}
void toneOn(unsigned) {}
void toneOff() {}
void delayMs(unsigned) {}
