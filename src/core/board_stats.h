// The statistics record that the scans fill and the bulletin writers read.
#pragma once

#include <cstdint>

#include "text/short_string.h"

/// The board's statistics for one run. The totals and the area count are
/// 64-bit so that a large board never wraps; the record fields they sum keep
/// the host's widths.
struct BoardStats {
  std::int64_t areaCount;       ///< area records minus one (-1 for an empty list)
  std::int64_t totalFiles;      ///< file records over all areas whose list opened
  std::int64_t totalSize;       ///< bytes, then the scaled number
  ShortString<6> sizeUnit;      ///< " bytes", " K", " Megs" or " Gigs"
  std::int64_t totalDownloads;  ///< downloads over all file records
  ShortString<12> mostPopularFile;
  std::uint16_t mostPopularDownloads;  ///< only for the scan's comparison
  ShortString<36> topUploader;
  ShortString<36> topDownloader;
  ShortString<36> topCaller;
};

/// Sets the totals to 0 and the most popular file to "N/A".
void resetStats(BoardStats& stats);

/// Replaces the byte total by a number and a unit: each of " K", " Megs" and
/// " Gigs" in turn divides by 1024 while the value is above 1024.
void scaleTotalSize(BoardStats& stats);
