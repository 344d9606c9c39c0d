// The pieces the ASCII and ANSI bulletins share: the copyright line, the two
// frame rules and the rows of statistics. The ANSI bulletin passes its colour
// sequences; the ASCII bulletin passes empty ones and gets the same rows plain.
#pragma once

#include "bulletin/bulletin_writer.h"
#include "core/board_stats.h"

namespace bulletin {

/// The colour sequences put into a frame rule ("" for none).
struct FrameColours {
  const char* ends;     ///< the corner and the line beside it, at both ends
  const char* rule;     ///< the lines
  const char* squares;  ///< the run of squares in the middle
};

/// The colour sequences put into each statistic row ("" for none).
struct RowColours {
  const char* label;   ///< after the 9 spaces, before the label text
  const char* value;   ///< after the label's ": ", before the value
  const char* rowEnd;  ///< after the value, and the whole of a blank row
};

/// 26 spaces and the copyright notice, without a line end.
void appendCopyrightText(BulletinWriter& writer);

/// The rule above the statistics (top) or below them, without a line end.
void appendFrameRule(BulletinWriter& writer, bool top, const FrameColours& colours);

/// The twelve rows between the rules, each with its line end: a blank row,
/// the three top users, a blank row, the most popular file, a blank row, the
/// four totals, a blank row. Each label is 50 characters, so every value
/// starts in column 51.
void appendStatisticRows(BulletinWriter& writer, const core::BoardStats& stats,
                         const RowColours& colours);

}  // namespace bulletin
