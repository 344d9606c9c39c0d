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
char fileListPath[layout::area::kDataPathRoom + sizeof kFileListExtension];

void formFileListPath(const text::ShortString<layout::area::kDataPathRoom>& dataPath) {
  std::memcpy(fileListPath, dataPath.data(), dataPath.size());
  std::memcpy(fileListPath + dataPath.size(), kFileListExtension, sizeof kFileListExtension);
}

/// Adds every record of the open file list into the statistics.
void scanFileList(const AreaRecord& area, core::BoardStats& stats) {
  // Counts and indexes are 64-bit: a list of any length is read whole.
  const std::int64_t lastIndex = recordCount(fileList) - 1;
  stats.totalFiles += lastIndex + 1;
  for (std::int64_t index = 0; index <= lastIndex; ++index) {
    console::showAreaProgress(area.dataPath.data(), area.dataPath.size());
    seekRecord(fileList, index);
    const FileRecord file = decodeFileRecord(readRecordInPlace(fileList));
    stats.totalSize += file.fileSize;
    stats.totalDownloads += file.downloads;
    // Strictly greater: the first file with the highest count keeps the
    // title, and a file never downloaded never takes it.
    if (file.downloads > stats.mostPopularDownloads) {
      stats.mostPopularFile.assign(file.fileName);
      stats.mostPopularDownloads = file.downloads;
    }
  }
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
  for (std::int64_t index = 0; index <= lastArea; ++index) {
    seekRecord(areaList, index);
    const AreaRecord area = decodeAreaRecord(readRecordInPlace(areaList));
    formFileListPath(area.dataPath);
    // An area whose list does not open is skipped, as the board's own
    // program skips it (a warning says so); it still counts in areaCount.
    if (std::uint16_t status = openRecordFile(fileList, fileListPath, layout::file::kSize)) {
      core::warnSkippedFile("the file list", fileList.path, status);
      continue;
    }
    scanFileList(area, stats);
    closeRecordFile(fileList);
  }
}

}  // namespace board
