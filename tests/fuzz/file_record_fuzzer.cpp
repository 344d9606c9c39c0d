// Fuzzes the file record decoder: any record decodes without a fault, its name
// stays within its room, and a record written from the decoded fields decodes
// to them again and carries every byte the decoder read.
#include <cstdint>

#include "board/board_writer.h"
#include "board/record_layouts.h"
#include "fuzz/record_checks.h"

using namespace board;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace layout::file;
  const std::vector<std::uint8_t> record = fuzz::recordOf(data, size, kSize);
  const FileRecord decoded = decodeFileRecord(record.data());
  fuzz::checkDecoded(decoded.fileName, record, kNameLength, kName);

  const board::Bytes rebuilt =
      board::fileRecord(fuzz::text(decoded.fileName), decoded.fileSize, decoded.downloads);
  const FileRecord again = decodeFileRecord(rebuilt.data());
  fuzz::require(fuzz::text(again.fileName) == fuzz::text(decoded.fileName), "name changed");
  fuzz::require(again.fileSize == decoded.fileSize, "size changed");
  fuzz::require(again.downloads == decoded.downloads, "downloads changed");
  fuzz::checkRebuilt(decoded.fileName, record, rebuilt, kNameLength, kName);
  fuzz::requireSameBytes(record, rebuilt, kFileSize, 4, "size bytes differ");
  fuzz::requireSameBytes(record, rebuilt, kDownloads, 2, "downloads bytes differ");
  return 0;
}
