// Fuzzes the file record's accessors: any record reads without a fault, its
// name stays within its room, and a record written from the fields read reads
// to them again and carries every byte the accessors read.
#include <cstdint>

#include "board/board_writer.h"
#include "board/record_layouts.h"
#include "fuzz/record_checks.h"

using namespace board;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace layout::file;
  const std::vector<std::uint8_t> record = fuzz::recordOf(data, size, kSize);
  const auto name = fileNameOf(record.data());
  fuzz::checkDecoded(name, record, kName);

  const fixture::Bytes rebuilt = fixture::fileRecord(fuzz::text(name), fileSizeOf(record.data()),
                                                     fileDownloadsOf(record.data()));
  fuzz::require(fuzz::text(fileNameOf(rebuilt.data())) == fuzz::text(name), "name changed");
  fuzz::require(fileSizeOf(rebuilt.data()) == fileSizeOf(record.data()), "size changed");
  fuzz::require(fileDownloadsOf(rebuilt.data()) == fileDownloadsOf(record.data()),
                "downloads changed");
  fuzz::checkRebuilt(name, record, rebuilt, kName);
  fuzz::requireSameBytes(record, rebuilt, kFileSize, 4, "size bytes differ");
  fuzz::requireSameBytes(record, rebuilt, kDownloads, 2, "downloads bytes differ");
  return 0;
}
