#include "bulletin/bulletin_parts.h"

#include "core/copyright.h"

namespace bulletin {

namespace {

/// Code page 437 bytes of the frame rules.
constexpr std::uint8_t kLineByte = 0xC4;    // single horizontal line
constexpr std::uint8_t kDoubleByte = 0xCD;  // double horizontal line
constexpr std::uint8_t kSquareByte = 0xFE;  // small square

// Appends `count` copies of one byte.
void appendRepeated(BulletinWriter& writer, std::uint8_t byte, int count) {
  for (int i = 0; i < count; ++i) appendText(writer, &byte, 1);
}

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

// The 42 is 39 characters of text and dots, the colon and blank, and the terminating zero that
// sizeof counts too. A label of another length would shift its value out of line with the others.
static_assert(sizeof kTopUploader == 42 && sizeof kTopDownloader == 42 && sizeof kTopCaller == 42 &&
                  sizeof kMostPopularFile == 42 && sizeof kTotalFiles == 42 &&
                  sizeof kTotalSize == 42 && sizeof kTotalDownloads == 42 &&
                  sizeof kTotalAreas == 42,
              "every label is 41 characters after its indent");

// The value's colour goes out last, so it is already in force when the caller appends the value.
void appendLabel(BulletinWriter& writer, const char* label, const RowColours& colours) {
  appendText(writer, kLabelIndent);
  appendText(writer, colours.label);
  appendText(writer, label);
  appendText(writer, colours.value);
}

// Called without a label before it, this makes a blank row that still carries the row-end colour
// sequence.
void endRow(BulletinWriter& writer, const RowColours& colours) {
  appendText(writer, colours.rowEnd);
  appendLineEnd(writer);
}

// A template because the names are short strings whose capacities may differ. The name is neither
// padded nor cut, so the row is as long as the name makes it.
template <std::size_t N>
void appendNameRow(BulletinWriter& writer, const char* label, const text::ShortString<N>& value,
                   const RowColours& colours) {
  appendLabel(writer, label, colours);
  appendName(writer, value);
  endRow(writer, colours);
}

void appendNumberRow(BulletinWriter& writer, const char* label, std::int64_t value,
                     const RowColours& colours) {
  appendLabel(writer, label, colours);
  appendNumber(writer, value);
  endRow(writer, colours);
}

}  // namespace

void appendCopyrightText(BulletinWriter& writer) {
  appendRepeated(writer, ' ', 26);
  appendText(writer, core::kCopyrightNotice);
}

void appendFrameRule(BulletinWriter& writer, bool top, const FrameColours& colours) {
  // The two rules differ at the right end: 16 double and 8 single lines on
  // top, 15 and 9 below.
  const std::uint8_t leftCorner = top ? 0xD6 : 0xD3;
  const std::uint8_t rightCorner = top ? 0xB7 : 0xBD;
  const int rightDoubles = top ? 16 : 15;
  appendRepeated(writer, ' ', 6);
  appendText(writer, colours.ends);
  appendText(writer, &leftCorner, 1);
  appendText(writer, &kLineByte, 1);
  appendText(writer, colours.rule);
  appendRepeated(writer, kLineByte, 9);
  appendRepeated(writer, kDoubleByte, 12);
  appendText(writer, " ");
  appendText(writer, colours.squares);
  appendRepeated(writer, kSquareByte, 17);
  appendText(writer, " ");
  appendText(writer, colours.rule);
  appendRepeated(writer, kDoubleByte, rightDoubles);
  // The doubles and singles on this side always add up to 23, which keeps both rules 73 columns
  // wide. On top 23 - 16 gives 7 singles, and the one written beside the corner makes 8; below, 23
  // - 15 gives 8, and 9 with it.
  appendRepeated(writer, kLineByte, 23 - rightDoubles);
  appendText(writer, colours.ends);
  appendText(writer, &kLineByte, 1);
  appendText(writer, &rightCorner, 1);
}

void appendStatisticRows(BulletinWriter& writer, const core::BoardStats& stats,
                         const RowColours& colours) {
  endRow(writer, colours);
  appendNameRow(writer, kTopUploader, stats.topUploader, colours);
  appendNameRow(writer, kTopDownloader, stats.topDownloader, colours);
  appendNameRow(writer, kTopCaller, stats.topCaller, colours);
  endRow(writer, colours);
  appendNameRow(writer, kMostPopularFile, stats.mostPopularFile, colours);
  endRow(writer, colours);
  appendNumberRow(writer, kTotalFiles, stats.totalFiles, colours);
  // This row is spelled out because the unit goes between the number and the row end. No blank is
  // added here, so one would have to be part of sizeUnit.
  appendLabel(writer, kTotalSize, colours);
  appendNumber(writer, stats.totalSize);
  appendText(writer, stats.sizeUnit);
  endRow(writer, colours);
  appendNumberRow(writer, kTotalDownloads, stats.totalDownloads, colours);
  appendNumberRow(writer, kTotalAreas, stats.areaCount, colours);
  endRow(writer, colours);
}

}  // namespace bulletin
