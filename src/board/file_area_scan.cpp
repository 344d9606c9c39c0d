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

/// Adds each file record, as the file list holds it, into the file
/// statistics it carries while a file list is scanned; the board's are
/// reached only when a file takes the title.
struct FileAdder {
  std::int64_t size;
  std::int64_t downloads;
  std::uint16_t mostDownloads;
  core::BoardStats* stats;

  void operator()(const std::uint8_t* file) {
    const std::uint16_t count = fileDownloadsOf(file);
    size += fileSizeOf(file);
    downloads += count;
    // Strictly greater: the first file with the highest count keeps the
    // title, and a file never downloaded never takes it.
    if (count > mostDownloads) {
      stats->mostPopularFile = fileNameOf(file);
      mostDownloads = count;
    }
  }
};

/// Adds every record of the open file list into the statistics, each
/// record's progress row before it.
void scanFileList(const text::ShortString<layout::area::kDataPath.room>& dataPath,
                  core::BoardStats& stats) {
  // Counts and indexes are 64-bit: a list of any length is read whole.
  const std::int64_t lastIndex = recordCount(fileList) - 1;
  stats.totalFiles += lastIndex + 1;
  const std::uint8_t* path = dataPath.data();
  const std::size_t length = dataPath.size();
  const FileAdder added = forEachRecord(
      fileList, 0, lastIndex,
      [path, length](std::int64_t first, std::int64_t last) {
        console::showAreaProgress(path, length, first, last);
      },
      FileAdder{stats.totalSize, stats.totalDownloads, stats.mostPopularDownloads, &stats});
  stats.totalSize = added.size;
  stats.totalDownloads = added.downloads;
  stats.mostPopularDownloads = added.mostDownloads;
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
