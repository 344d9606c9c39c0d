// Fuzzes the user record's accessors: any record reads without a fault, its
// name stays within its room, and a record written from the fields read reads
// to them again and carries every byte the accessors read.
#include <cstdint>

#include "board/board_writer.h"
#include "board/record_layouts.h"
#include "fuzz/record_checks.h"

using namespace board;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace layout::user;
  const std::vector<std::uint8_t> record = fuzz::recordOf(data, size, kSize);
  const std::uint8_t* read = record.data();
  const auto name = userNameOf(read);
  fuzz::checkDecoded(name, record, kName);

  const fixture::Bytes rebuilt = fixture::userRecord(fuzz::text(name), userCallsOf(read),
                                                     userUploadsOf(read), userDownloadsOf(read));
  const std::uint8_t* again = rebuilt.data();
  fuzz::require(fuzz::text(userNameOf(again)) == fuzz::text(name), "name changed");
  fuzz::require(userCallsOf(again) == userCallsOf(read), "calls changed");
  fuzz::require(userUploadsOf(again) == userUploadsOf(read), "uploads changed");
  fuzz::require(userDownloadsOf(again) == userDownloadsOf(read), "downloads changed");
  fuzz::checkRebuilt(name, record, rebuilt, kName);
  fuzz::requireSameBytes(record, rebuilt, kCalls, 2, "calls bytes differ");
  fuzz::requireSameBytes(record, rebuilt, kUploads, 2, "uploads bytes differ");
  fuzz::requireSameBytes(record, rebuilt, kDownloads, 2, "downloads bytes differ");
  return 0;
}
