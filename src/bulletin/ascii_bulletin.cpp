// The plain code page 437 bulletin: the same 21 rows as the ANSI one, without
// colour.
#include "board/dos_paths.h"
#include "bulletin/bulletin_parts.h"
#include "bulletin/bulletins.h"
#include "bulletin/logo.h"

namespace bulletin {

namespace {

BulletinWriter writer;

}  // namespace

void writeAsciiBulletin(const core::BoardStats& stats) {
  createBulletin(writer, board::kAsciiBulletinPath);
  for (std::size_t row = 0; row < kLogoRows; ++row) {
    appendText(writer, kLogo.cells[row], kLogoWidth);
    if (row == kLogoRows - 1) appendText(writer, kLogoVersion);
    appendLineEnd(writer);
  }
  appendCopyrightText(writer);
  appendLineEnd(writer);
  const FrameColours plainFrame{"", "", ""};
  appendFrameRule(writer, true, plainFrame);
  appendLineEnd(writer);
  appendStatisticRows(writer, stats, RowColours{"", "", ""});
  appendFrameRule(writer, false, plainFrame);
  appendLineEnd(writer);
  closeBulletin(writer);
}

}  // namespace bulletin
