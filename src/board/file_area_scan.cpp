// The file-area scan: every area of the area list, every record of each
// area's file list, summed into the board's file statistics.
#include "board/file_area_scan.h"

#include <cstring>

#include "board/dos_paths.h"
#include "board/record_file.h"
#include "board/record_layouts.h"
#include "console/display.h"
#include "core/diagnostics.h"
#include "core/run.h"

namespace board {

namespace {

/// The area list; opened once and left open to the end of the program.
RecordFile areaList;
/// The current area's file list, opened and closed for each area.
RecordFile fileList;

/// dataPath followed by ".mdb" and a zero byte.
char fileListPath[layout::area::kDataPath.room + sizeof kFileListExtension];

void formFileListPath(const text::ShortString<layout::area::kDataPath.room>& dataPath) {
  std::memcpy(fileListPath, dataPath.data(), dataPath.size());
  std::memcpy(fileListPath + dataPath.size(), kFileListExtension, sizeof kFileListExtension);
}

/// The file statistics while a file list is scanned, kept apart from the
/// board's so that they stay in registers.
struct FileTotals {
  std::int64_t size;
  std::int64_t downloads;
  std::uint16_t mostDownloads;
};

/// Adds one file record, as the file list holds it, into the totals.
inline void addFile(const std::uint8_t* file, FileTotals& totals, core::BoardStats& stats) {
  const std::uint16_t downloads = fileDownloadsOf(file);
  totals.size += fileSizeOf(file);
  totals.downloads += downloads;
  // Strictly greater: the first file with the highest count keeps the
  // title, and a file never downloaded never takes it.
  if (downloads > totals.mostDownloads) {
    stats.mostPopularFile = fileNameOf(file);
    totals.mostDownloads = downloads;
  }
}

/// Adds every record of the open file list into the statistics, each
/// record's progress row before it.
void scanFileList(const text::ShortString<layout::area::kDataPath.room>& dataPath,
                  core::BoardStats& stats) {
  // Counts and indexes are 64-bit: a list of any length is read whole.
  const std::int64_t lastIndex = recordCount(fileList) - 1;
  stats.totalFiles += lastIndex + 1;
  const std::uint8_t* path = dataPath.data();
  const std::size_t length = dataPath.size();
  FileTotals totals{stats.totalSize, stats.totalDownloads, stats.mostPopularDownloads};
  forEachRecord(
      fileList, 0, lastIndex,
      [path, length](std::int64_t first, std::int64_t last) {
        console::showAreaProgress(path, length, first, last);
      },
      [&totals, &stats](const std::uint8_t* file) { addFile(file, totals, stats); });
  stats.totalSize = totals.size;
  stats.totalDownloads = totals.downloads;
  stats.mostPopularDownloads = totals.mostDownloads;
}

/// Scans the file list of one area record of the area list.
void scanArea(const std::uint8_t* area, core::BoardStats& stats) {
  const text::ShortString<layout::area::kDataPath.room> dataPath = areaDataPathOf(area);
  formFileListPath(dataPath);
  // An area whose list does not open is skipped, as the board's own
  // program skips it (a warning says so); it still counts in areaCount.
  if (std::uint16_t status = openRecordFile(fileList, fileListPath, layout::file::kSize)) {
    core::warnSkippedFile("the file list", fileList.path, status);
    return;
  }
  scanFileList(dataPath, stats);
  closeRecordFile(fileList);
}

}  // namespace

void scanFileAreas(core::BoardStats& stats) {
  if (std::uint16_t status = openRecordFile(areaList, kAreaListPath, layout::area::kSize)) {
    core::noteFailure("cannot open the area list", areaList.path, status);
    console::showMissingAreaList();
    core::endRun(1);
  }
  // The number of area records minus one, as the board package's bulletins have it.
  const std::int64_t lastArea = recordCount(areaList) - 1;
  stats.areaCount = lastArea;
  // The area list's own reads show no row: each area's file list does.
  forEachRecord(
      areaList, 0, lastArea, [](std::int64_t, std::int64_t) {},
      [&stats](const std::uint8_t* area) { scanArea(area, stats); });
}

}  // namespace board
