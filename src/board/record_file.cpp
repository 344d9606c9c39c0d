// Record files: the path cut before it reaches the platform, records read in
// blocks of whole records and handed out one at a time, failures ending the
// run.
#include "board/record_file.h"

#include "core/run.h"

namespace board {

std::uint16_t openRecordFile(RecordFile& file, const char* path, std::uint16_t recordSize) {
  // Opening a file that is still open first gives its handle back, so that a
  // RecordFile never loses one.
  if (file.handle != platform::kNoHandle) {
    platform::closeHandle(file.handle);
    file.handle = platform::kNoHandle;
  }
  // A closed file holds no records: a read of it finds no block and fails.
  file.blockCount = 0;
  std::size_t length = 0;
  while (length < kRecordPathLimit && path[length] != '\0') {
    file.path[length] = path[length];
    ++length;
  }
  file.path[length] = '\0';

  platform::Handle handle;
  std::int64_t bytes = 0;
  if (std::uint16_t status = platform::openExisting(file.path, &handle, &bytes)) {
    // A file the host cannot open for its size is there all the same: taken
    // as missing, its records would be counted as none.
    if (status == platform::kDosShortRead)
      core::failRun(platform::kDosShortRead, core::kSiteRecordOpen, file.path);
    // Twins are never skipped: DOS would read one of them, the run the other.
    if (status == platform::kDosCaseTwins)
      core::failRun(platform::kDosCaseTwins, core::kSiteCaseTwins, file.path);
    return status;
  }
  file.handle = handle;
  file.recordSize = recordSize;
  file.nextIndex = 0;
  file.blockFirst = 0;
  file.blockCount = 0;
  file.countTaken = -1;
  file.lengthAtOpen = bytes;
  return platform::kDosOk;
}

std::int64_t recordCount(RecordFile& file) {
  if (file.handle == platform::kNoHandle)
    core::failRun(platform::kDosFileNotOpen, core::kSiteRecordLength);
  // The count just after the open takes the length the open found: nothing
  // came between, and the host is not asked twice.
  std::int64_t length = file.lengthAtOpen;
  file.lengthAtOpen = -1;
  if (length < 0) {
    if (std::uint16_t error = platform::fileLength(file.handle, &length)) {
      core::failRun(error, core::kSiteRecordLength, file.path);
    }
  }
  file.countTaken = length / file.recordSize;
  return file.countTaken;
}

namespace record_block {

void failClosedSeek() { core::failRun(platform::kDosFileNotOpen, core::kSiteRecordSeek); }

void readBlockHolding(RecordFile& file, std::int64_t index) {
  if (file.handle == platform::kNoHandle)
    core::failRun(platform::kDosFileNotOpen, core::kSiteRecordRead);
  std::uint32_t room = kRecordBlockBytes / file.recordSize * file.recordSize;
  // Up to the records counted, where the block would reach past them: the
  // read then ends where the file did when it was counted, and the host is
  // not asked again only to find the end. A record past them reads a block
  // of its own.
  if (index < file.countTaken && (file.countTaken - index) * file.recordSize < room)
    room = static_cast<std::uint32_t>((file.countTaken - index) * file.recordSize);
  std::uint32_t got = 0;
  file.blockCount = 0;
  if (index >= 0) {
    if (std::uint16_t error =
            platform::readAt(file.handle, index * file.recordSize, file.block, room, &got)) {
      core::failRun(error, core::kSiteRecordRead, file.path);
    }
  }
  file.blockFirst = index;
  file.blockCount = got / file.recordSize;
  if (file.blockCount == 0)
    core::failRun(platform::kDosShortRead, core::kSiteRecordRead, file.path);
}

}  // namespace record_block

void closeRecordFile(RecordFile& file) {
  if (file.handle == platform::kNoHandle)
    core::failRun(platform::kDosFileNotOpen, core::kSiteRecordClose);
  platform::Handle handle = file.handle;
  file.handle = platform::kNoHandle;
  file.blockCount = 0;
  if (std::uint16_t error = platform::closeHandle(handle))
    core::failRun(error, core::kSiteRecordClose, file.path);
}

}  // namespace board
