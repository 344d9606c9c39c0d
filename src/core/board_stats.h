// The statistics record that the scans fill and the bulletin writers read.
#pragma once

#include <cstdint>

#include "text/short_string.h"

namespace core {

/// The board's statistics for one run. The totals and the area count are
/// 64-bit so that a large board never wraps; the record fields they sum keep
/// the board package's widths.
struct BoardStats {
  std::int64_t areaCount;         ///< area records minus one (-1 for an empty list)
  std::int64_t totalFiles;        ///< file records over all areas whose list opened
  std::int64_t totalSize;         ///< bytes, then the scaled number
  text::ShortString<6> sizeUnit;  ///< " bytes", " K", " Megs" or " Gigs"
  std::int64_t totalDownloads;    ///< downloads over all file records
  text::ShortString<12> mostPopularFile;
  std::uint16_t mostPopularDownloads;  ///< only for the scan's comparison
  text::ShortString<36> topUploader;
  text::ShortString<36> topDownloader;
  text::ShortString<36> topCaller;
};

/// Sets the totals to 0 and the most popular file to "N/A".
void resetStats(BoardStats& stats);

/// Replaces the byte total by a number and a unit: each of " K", " Megs" and
/// " Gigs" in turn divides by 1024 while the value is above 1024.
void scaleTotalSize(BoardStats& stats);

}  // namespace core
