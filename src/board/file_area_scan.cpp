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

/// The file statistics while a file list is scanned, kept apart from the
/// board's so that they stay in registers.
struct FileTotals {
  std::int64_t size;
  std::int64_t downloads;
  std::uint16_t mostDownloads;
};

/// Adds one file record, as the file list holds it, into the totals.
inline void addFile(const std::uint8_t* file, FileTotals& totals, core::BoardStats& stats) {
  using namespace layout::file;
  const std::uint16_t downloads = fileDownloadsOf(file);
  totals.size += fileSizeOf(file);
  totals.downloads += downloads;
  // Strictly greater: the first file with the highest count keeps the
  // title, and a file never downloaded never takes it.
  if (downloads > totals.mostDownloads) {
    stats.mostPopularFile.assign(file + kName, file[kNameLength]);
    totals.mostDownloads = downloads;
  }
}

/// Adds every record of the open file list into the statistics. A record is
/// shown, sought and read; when that read brings a block of records, the
/// others it holds are shown and then taken from the block.
void scanFileList(const AreaRecord& area, core::BoardStats& stats) {
  // Counts and indexes are 64-bit: a list of any length is read whole.
  const std::int64_t lastIndex = recordCount(fileList) - 1;
  stats.totalFiles += lastIndex + 1;
  const std::uint8_t* path = area.dataPath.data();
  const std::size_t length = area.dataPath.size();
  FileTotals totals{stats.totalSize, stats.totalDownloads, stats.mostPopularDownloads};
  std::int64_t index = 0;
  while (index <= lastIndex) {
    if (index == 0) {
      console::showAreaProgress(path, length);
    } else {
      console::repeatAreaProgress(path, length, 1);
    }
    seekRecord(fileList, index);
    const std::uint8_t* file = readRecordInPlace(fileList);
    const std::int64_t held = recordsHeldFromLast(fileList);
    const std::int64_t blockEnd = lastIndex + 1 - index < held ? lastIndex + 1 : index + held;
    // The rows of the records the block holds after this one come before
    // those records, as each record's row comes before its read; their reads
    // cannot fail.
    console::repeatAreaProgress(path, length, blockEnd - index - 1);
    for (; index < blockEnd; ++index, file += layout::file::kSize) addFile(file, totals, stats);
  }
  stats.totalSize = totals.size;
  stats.totalDownloads = totals.downloads;
  stats.mostPopularDownloads = totals.mostDownloads;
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
