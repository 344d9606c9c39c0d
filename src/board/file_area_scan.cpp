// The file-area scan: every area of the area list, every record of each
// area's file list, summed into the board's file statistics.
#include "board/file_area_scan.h"

#include <cstring>

#include "board/dos_paths.h"
#include "board/record_file.h"
#include "board/record_layouts.h"
#include "console/display.h"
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

/// Adds one file record, as the file list holds it, into the statistics.
inline void addFile(const std::uint8_t* file, core::BoardStats& stats) {
  using namespace layout::file;
  const std::uint16_t downloads = fileDownloadsOf(file);
  stats.totalSize += fileSizeOf(file);
  stats.totalDownloads += downloads;
  // Strictly greater: the first file with the highest count keeps the
  // title, and a file never downloaded never takes it.
  if (downloads > stats.mostPopularDownloads) {
    stats.mostPopularFile.assign(file + kName, file[kNameLength]);
    stats.mostPopularDownloads = downloads;
  }
}

/// Adds every record of the open file list into the statistics. Each record
/// is shown, sought and read in turn; a read that brings a block of records
/// is followed by the others it holds, taken from the block.
void scanFileList(const AreaRecord& area, core::BoardStats& stats) {
  // Counts and indexes are 64-bit: a list of any length is read whole.
  const std::int64_t lastIndex = recordCount(fileList) - 1;
  stats.totalFiles += lastIndex + 1;
  const std::uint8_t* path = area.dataPath.data();
  const std::size_t length = area.dataPath.size();
  std::int64_t index = 0;
  while (index <= lastIndex) {
    if (index == 0) {
      console::showAreaProgress(path, length);
    } else {
      console::repeatAreaProgress(path, length);
    }
    seekRecord(fileList, index);
    const std::uint8_t* file = readRecordInPlace(fileList);
    const std::int64_t held = recordsHeldFromLast(fileList);
    const std::int64_t blockEnd = lastIndex + 1 - index < held ? lastIndex + 1 : index + held;
    addFile(file, stats);
    for (++index; index < blockEnd; ++index) {
      console::repeatAreaProgress(path, length);
      file += layout::file::kSize;
      addFile(file, stats);
    }
  }
}

}  // namespace

void scanFileAreas(core::BoardStats& stats) {
  if (openRecordFile(areaList, kAreaListPath, layout::area::kSize) != 0) {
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
    // An area whose list does not open is skipped without a word; it still
    // counts in areaCount.
    if (openRecordFile(fileList, fileListPath, layout::file::kSize) != 0) continue;
    scanFileList(area, stats);
    closeRecordFile(fileList);
  }
}

}  // namespace board
