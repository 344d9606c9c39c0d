// Fuzzes the user record decoder: any record decodes without a fault, its name
// stays within its room, and a record written from the decoded fields decodes
// to them again and carries every byte the decoder read.
#include <cstdint>

#include "board/board_writer.h"
#include "board/record_layouts.h"
#include "fuzz/record_checks.h"

using namespace board;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace layout::user;
  const std::vector<std::uint8_t> record = fuzz::recordOf(data, size, kSize);
  const UserRecord decoded = decodeUserRecord(record.data());
  fuzz::checkDecoded(decoded.userName, record, kNameLength, kName);

  const board::Bytes rebuilt = board::userRecord(fuzz::text(decoded.userName), decoded.calls,
                                                 decoded.uploads, decoded.downloads);
  const UserRecord again = decodeUserRecord(rebuilt.data());
  fuzz::require(fuzz::text(again.userName) == fuzz::text(decoded.userName), "name changed");
  fuzz::require(again.calls == decoded.calls, "calls changed");
  fuzz::require(again.uploads == decoded.uploads, "uploads changed");
  fuzz::require(again.downloads == decoded.downloads, "downloads changed");
  fuzz::checkRebuilt(decoded.userName, record, rebuilt, kNameLength, kName);
  fuzz::requireSameBytes(record, rebuilt, kCalls, 2, "calls bytes differ");
  fuzz::requireSameBytes(record, rebuilt, kUploads, 2, "uploads bytes differ");
  fuzz::requireSameBytes(record, rebuilt, kDownloads, 2, "downloads bytes differ");
  return 0;
}
