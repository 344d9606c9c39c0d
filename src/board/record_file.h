// A host file of fixed-size records, read one whole record at a time by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace board {

/// Bytes asked of the host per read: the block of whole records a record
/// file holds, so that a run over a file is one read per block, not per
/// record.
inline constexpr std::uint32_t kRecordBlockBytes = 65536;

/// The most of a record file's path that is kept and reaches the host.
inline constexpr std::size_t kRecordPathLimit = 79;

/// An open or closed record file, with the block of records it last read.
struct RecordFile {
  platform::Handle handle = platform::kNoHandle;
  std::uint16_t recordSize = 0;
  std::int64_t nextIndex = 0;            ///< the record the next read delivers
  std::int64_t blockFirst = 0;           ///< index of the first record held
  std::int64_t blockCount = 0;           ///< whole records held; 0 when none
  std::int64_t countTaken = -1;          ///< what recordCount last said; -1 before
  std::int64_t lengthAtOpen = -1;        ///< the open's length, for the count after it
  char path[kRecordPathLimit + 1] = {};  ///< the path as opened (cut), for the lines that name it
  std::uint8_t block[kRecordBlockBytes];
};

/// What the reads below build on; nothing outside this file calls them.
namespace record_block {

/// Ends the run with kDosFileNotOpen at the seek's site.
[[noreturn]] void failClosedSeek();

/// Reads the block of records from `index` onwards, as many whole records as
/// the file holds now and the block has room for; ends the run with
/// kDosShortRead when it holds none, with kDosFileNotOpen when the file is not
/// open.
void readBlockHolding(RecordFile& file, std::int64_t index);

/// How many records from the one last read onwards the block holds, that one
/// included: the records a scan visiting them in order may take from the
/// block without another read (nothing can fail for them).
inline std::int64_t recordsHeldFromLast(const RecordFile& file) {
  return file.blockFirst + file.blockCount - (file.nextIndex - 1);
}

}  // namespace record_block

/// Opens an existing file for read and write; kDosOk or the DOS error number.
/// Only the first kRecordPathLimit characters of the path, up to a zero byte,
/// are used; they are kept in `path` whether the open succeeds or not.
/// A file still open is closed first. Ends the run only for a file the host
/// cannot open for its size (kDosShortRead), which is there but cannot be
/// read, and for a path that meets case twins (kDosCaseTwins).
std::uint16_t openRecordFile(RecordFile& file, const char* path, std::uint16_t recordSize);

/// The number of whole records in the file; a part-record at the end is
/// not counted.
std::int64_t recordCount(RecordFile& file);

/// Sets the position to the record's index; not checked against the count.
/// Ends the run with kDosFileNotOpen when the file is not open.
inline void seekRecord(RecordFile& file, std::int64_t index) {
  if (file.handle == platform::kNoHandle) record_block::failClosedSeek();
  file.nextIndex = index;
}

/// Reads one whole record and moves the position one record on; returns where
/// it lies in the block held, valid until the next read or close. A record
/// outside the block held reads a new block from it onwards; a record the
/// file does not hold whole at that read ends the run with kDosShortRead, a
/// closed file with kDosFileNotOpen. Inline: a record already held costs a
/// comparison.
inline const std::uint8_t* readRecordInPlace(RecordFile& file) {
  const std::int64_t index = file.nextIndex;
  if (index < file.blockFirst || index >= file.blockFirst + file.blockCount)
    record_block::readBlockHolding(file, index);
  file.nextIndex = index + 1;
  return file.block + (index - file.blockFirst) * file.recordSize;
}

/// The one scan loop: visits records `first` to `last` in order, each as the
/// block holds it (`visit(record)`). Before each record its progress row is
/// due: `showRows(from, to)` is called for every run of records from `from`
/// to `to` (none when `to` is below `from`) before the first of them is
/// visited. A record is sought and read; when that read brings a block, the
/// rows of the others it holds come before they are taken from the block, as
/// each record's row comes before its read: their reads cannot fail.
/// Returns the visitor, as std::for_each does: a scan keeps its running
/// totals in the visitor itself, where the compiler can hold them in
/// registers (totals reached through a reference are stored to memory at
/// every record).
template <typename ShowRows, typename Visit>
inline Visit forEachRecord(RecordFile& file, std::int64_t first, std::int64_t last,
                           ShowRows showRows, Visit visit) {
  const std::size_t size = file.recordSize;
  std::int64_t index = first;
  while (index <= last) {
    showRows(index, index);
    seekRecord(file, index);
    const std::uint8_t* record = readRecordInPlace(file);
    const std::int64_t held = record_block::recordsHeldFromLast(file);
    const std::int64_t blockEnd = last + 1 - index < held ? last + 1 : index + held;
    showRows(index + 1, blockEnd - 1);
    // The block's records through a copy of the visitor that lives only
    // for this loop, so that its totals stay in registers while the outer
    // loop's state waits across its calls; put back by construction, since
    // a lambda cannot be assigned.
    Visit inBlock = visit;
    const std::uint8_t* const end = record + (blockEnd - index) * size;
    for (; record != end; record += size) inBlock(record);
    index = blockEnd;
    std::destroy_at(&visit);
    std::construct_at(&visit, inBlock);
  }
  return visit;
}

/// Gives the handle back; the file can be opened again. Ends the run with
/// the host's number when that fails, kDosFileNotOpen when the file is not
/// open.
void closeRecordFile(RecordFile& file);

}  // namespace board
