// The plain code page 437 bulletin: the same 21 rows as the ANSI one, without
// colour.
#include "bulletin/bulletin_parts.h"
#include "bulletin/bulletins.h"
#include "bulletin/logo.h"

namespace {

BulletinWriter writer;

}  // namespace

void writeAsciiBulletin(const BoardStats& stats) {
  createBulletin(writer, kAsciiBulletinPath);
  for (std::size_t row = 0; row < kLogoRows; ++row) {
    writeText(writer, kLogo.cells[row], kLogoWidth);
    if (row == kLogoRows - 1) writeText(writer, kLogoVersion);
    endLine(writer);
  }
  writeCopyrightText(writer);
  endLine(writer);
  const FrameColours plainFrame{"", "", ""};
  writeFrameRule(writer, true, plainFrame);
  endLine(writer);
  writeStatisticRows(writer, stats, RowColours{"", "", ""});
  writeFrameRule(writer, false, plainFrame);
  endLine(writer);
  closeBulletin(writer);
}
