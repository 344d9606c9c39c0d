#include "bulletin/bulletin_parts.h"

#include "core/copyright.h"

namespace {

constexpr char kLabelIndent[] = "         ";  // 9 spaces

// Label text and dots make 39 characters, then ": ".
constexpr char kTopUploader[] = "Top Uploader...........................: ";
constexpr char kTopDownloader[] = "Top Downloader.........................: ";
constexpr char kTopCaller[] = "Top Caller.............................: ";
constexpr char kMostPopularFile[] = "Most popular file......................: ";
constexpr char kTotalFiles[] = "Total files available..................: ";
constexpr char kTotalSize[] = "Total file size........................: ";
constexpr char kTotalDownloads[] = "Total # of downloads...................: ";
constexpr char kTotalAreas[] = "Total file areas.......................: ";

static_assert(sizeof kTopUploader == 42 && sizeof kTopDownloader == 42 && sizeof kTopCaller == 42 &&
                  sizeof kMostPopularFile == 42 && sizeof kTotalFiles == 42 &&
                  sizeof kTotalSize == 42 && sizeof kTotalDownloads == 42 &&
                  sizeof kTotalAreas == 42,
              "every label is 41 characters after its indent");

void writeLabel(BulletinWriter& writer, const char* label, const RowColours& colours) {
  writeText(writer, kLabelIndent);
  writeText(writer, colours.label);
  writeText(writer, label);
  writeText(writer, colours.value);
}

void endRow(BulletinWriter& writer, const RowColours& colours) {
  writeText(writer, colours.rowEnd);
  endLine(writer);
}

template <std::size_t N>
void writeNameRow(BulletinWriter& writer, const char* label, const ShortString<N>& value,
                  const RowColours& colours) {
  writeLabel(writer, label, colours);
  writeName(writer, value);
  endRow(writer, colours);
}

void writeNumberRow(BulletinWriter& writer, const char* label, std::int64_t value,
                    const RowColours& colours) {
  writeLabel(writer, label, colours);
  writeNumber(writer, value);
  endRow(writer, colours);
}

}  // namespace

void writeRepeated(BulletinWriter& writer, std::uint8_t byte, int count) {
  for (int i = 0; i < count; ++i) writeText(writer, &byte, 1);
}

void writeCopyrightText(BulletinWriter& writer) {
  writeRepeated(writer, ' ', 26);
  writeText(writer, kCopyrightNotice);
}

void writeFrameRule(BulletinWriter& writer, bool top, const FrameColours& colours) {
  // The two rules differ at the right end: 16 double and 8 single lines on
  // top, 15 and 9 below.
  const std::uint8_t leftCorner = top ? 0xD6 : 0xD3;
  const std::uint8_t rightCorner = top ? 0xB7 : 0xBD;
  const int rightDoubles = top ? 16 : 15;
  writeRepeated(writer, ' ', 6);
  writeText(writer, colours.ends);
  writeText(writer, &leftCorner, 1);
  writeText(writer, &kLineByte, 1);
  writeText(writer, colours.rule);
  writeRepeated(writer, kLineByte, 9);
  writeRepeated(writer, kDoubleByte, 12);
  writeText(writer, " ");
  writeText(writer, colours.squares);
  writeRepeated(writer, kSquareByte, 17);
  writeText(writer, " ");
  writeText(writer, colours.rule);
  writeRepeated(writer, kDoubleByte, rightDoubles);
  writeRepeated(writer, kLineByte, 23 - rightDoubles);
  writeText(writer, colours.ends);
  writeText(writer, &kLineByte, 1);
  writeText(writer, &rightCorner, 1);
}

void writeStatisticRows(BulletinWriter& writer, const BoardStats& stats,
                        const RowColours& colours) {
  endRow(writer, colours);
  writeNameRow(writer, kTopUploader, stats.topUploader, colours);
  writeNameRow(writer, kTopDownloader, stats.topDownloader, colours);
  writeNameRow(writer, kTopCaller, stats.topCaller, colours);
  endRow(writer, colours);
  writeNameRow(writer, kMostPopularFile, stats.mostPopularFile, colours);
  endRow(writer, colours);
  writeNumberRow(writer, kTotalFiles, stats.totalFiles, colours);
  writeLabel(writer, kTotalSize, colours);
  writeNumber(writer, stats.totalSize);
  writeText(writer, stats.sizeUnit);
  endRow(writer, colours);
  writeNumberRow(writer, kTotalDownloads, stats.totalDownloads, colours);
  writeNumberRow(writer, kTotalAreas, stats.areaCount, colours);
  endRow(writer, colours);
}
