/*
 * Puts the totals back to zero and shrinks a byte total to a short figure with its unit.
 */
#include "core/board_stats.h"

namespace core {

void resetStats(BoardStats& stats) {
  stats.totalSize = 0;
  stats.totalDownloads = 0;
  stats.mostPopularDownloads = 0;
  stats.totalFiles = 0;
  stats.mostPopularFile.assign("N/A");
}

void scaleTotalSize(BoardStats& stats) {
  static const char* const kUnits[] = {" K", " Megs", " Gigs"};
  stats.sizeUnit.assign(" bytes");
  for (const char* unit : kUnits) {
    // 1048576 divides once and stops at 1024 K, because 1024 is not above the limit.
    if (stats.totalSize <= 1024) break;
    stats.sizeUnit.assign(unit);
    stats.totalSize /= 1024;
  }
}

}  // namespace core
