// A host file of fixed-size records, read one whole record at a time by index.
#pragma once

#include <cstdint>

#include "platform/platform.h"

/// An open or closed record file. It keeps no buffer: each read lands in the
/// caller's record buffer.
struct RecordFile {
  platform::Handle handle = platform::kNoHandle;
  std::uint16_t recordSize = 0;
  std::int64_t position = 0;  ///< byte offset of the next read
};

/// Opens an existing file for read and write; 0 or the DOS error number.
/// Only the first 79 characters of the path, up to a zero byte, are used.
/// A file still open is closed first. Never ends the run.
std::uint16_t openRecordFile(RecordFile& file, const char* path, std::uint16_t recordSize);

/// The number of whole records in the file; a part-record at the end is
/// not counted.
std::int64_t recordCount(RecordFile& file);

/// Sets the position to the record's index; not checked against the count.
/// Ends the run with 103 when the file is not open.
void seekRecord(RecordFile& file, std::int64_t index);

/// Reads one whole record into `buffer`; ends the run with 100 when fewer
/// bytes arrive, 103 when the file is not open.
void readRecord(RecordFile& file, std::uint8_t* buffer);

/// Gives the handle back; the file can be opened again. Ends the run with
/// the host's number when that fails, 103 when the file is not open.
void closeRecordFile(RecordFile& file);
