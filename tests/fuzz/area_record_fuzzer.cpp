// Fuzzes the area record decoder: any record decodes without a fault, its data
// path stays within the bytes left in the record, and a record written from
// the decoded path decodes to it again and carries every byte the decoder read.
#include <cstdint>

#include "board/board_writer.h"
#include "board/record_layouts.h"
#include "fuzz/record_checks.h"

using namespace board;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace layout::area;
  const std::vector<std::uint8_t> record = fuzz::recordOf(data, size, kSize);
  const AreaRecord decoded = decodeAreaRecord(record.data());
  fuzz::checkDecoded(decoded.dataPath, record, kDataPathLength, kDataPath);
  fuzz::require(kDataPath + decoded.dataPath.size() <= kSize, "path reaches past the record");

  const board::Bytes rebuilt = board::areaRecord(fuzz::text(decoded.dataPath));
  const AreaRecord again = decodeAreaRecord(rebuilt.data());
  fuzz::require(fuzz::text(again.dataPath) == fuzz::text(decoded.dataPath), "path changed");
  fuzz::checkRebuilt(decoded.dataPath, record, rebuilt, kDataPathLength, kDataPath);
  return 0;
}
