// A host file of fixed-size records, read one whole record at a time by index.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace board {

/// Bytes asked of the host per read: the block of whole records a record
/// file holds, so that a run over a file is one read per block, not per
/// record.
inline constexpr std::uint32_t kRecordBlockBytes = 65536;

/// An open or closed record file, with the block of records it last read.
struct RecordFile {
  platform::Handle handle = platform::kNoHandle;
  std::uint16_t recordSize = 0;
  std::int64_t nextIndex = 0;    ///< the record the next read delivers
  std::int64_t blockFirst = 0;   ///< index of the first record held
  std::int64_t blockCount = 0;   ///< whole records held; 0 when none
  std::int64_t countTaken = -1;  ///< what recordCount last said; -1 before
  char path[80] = {};            ///< the path as opened (cut), for the lines that name it
  std::uint8_t block[kRecordBlockBytes];
};

/// Ends the run with 103 at the seek's site: the file is not open.
[[noreturn]] void failClosedSeek();

/// Reads the block of records from `index` onwards, as many whole records as
/// the file holds now and the block has room for; ends the run with 100 when
/// it holds none, with 103 when the file is not open.
void readBlockHolding(RecordFile& file, std::int64_t index);

/// Opens an existing file for read and write; 0 or the DOS error number.
/// Only the first 79 characters of the path, up to a zero byte, are used;
/// they are kept in `path` whether the open succeeds or not.
/// A file still open is closed first. Ends the run only for a file the host
/// cannot open for its size (kDosShortRead), which is there but cannot be
/// read, and for a path that meets case twins (kDosCaseTwins).
std::uint16_t openRecordFile(RecordFile& file, const char* path, std::uint16_t recordSize);

/// The number of whole records in the file; a part-record at the end is
/// not counted.
std::int64_t recordCount(RecordFile& file);

/// Sets the position to the record's index; not checked against the count.
/// Ends the run with 103 when the file is not open.
inline void seekRecord(RecordFile& file, std::int64_t index) {
  if (file.handle == platform::kNoHandle) failClosedSeek();
  file.nextIndex = index;
}

/// Reads one whole record and moves the position one record on; returns where
/// it lies in the block held, valid until the next read or close. A record
/// outside the block held reads a new block from it onwards; a record the
/// file does not hold whole at that read ends the run with 100, a closed file
/// with 103. Inline: a record already held costs a comparison.
inline const std::uint8_t* readRecordInPlace(RecordFile& file) {
  const std::int64_t index = file.nextIndex;
  if (index < file.blockFirst || index >= file.blockFirst + file.blockCount)
    readBlockHolding(file, index);
  file.nextIndex = index + 1;
  return file.block + (index - file.blockFirst) * file.recordSize;
}

/// How many records from the one last read onwards the block holds, that one
/// included: the records a scan visiting them in order may take from the
/// block without another read (nothing can fail for them).
inline std::int64_t recordsHeldFromLast(const RecordFile& file) {
  return file.blockFirst + file.blockCount - (file.nextIndex - 1);
}

/// Reads one whole record, as readRecordInPlace, into `buffer`.
void readRecord(RecordFile& file, std::uint8_t* buffer);

/// Gives the handle back; the file can be opened again. Ends the run with
/// the host's number when that fails, 103 when the file is not open.
void closeRecordFile(RecordFile& file);

}  // namespace board
