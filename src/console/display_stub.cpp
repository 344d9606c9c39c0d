// Placeholder until the display operations are built.
#include "console/display.h"

void showBanner() {}
void showAreaProgress(const std::uint8_t*, std::size_t) {}
void showUserProgress(std::int64_t) {}
void showPhase(const char*) {}
void showMissingAreaList() {}
