// Fuzzes the area record's accessor: any record reads without a fault, its
// data path stays within the bytes left in the record, and a record written
// from the path read reads to it again and carries every byte the accessor
// read.
#include <cstdint>

#include "board/board_writer.h"
#include "board/record_layouts.h"
#include "fuzz/record_checks.h"

using namespace board;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace layout::area;
  const std::vector<std::uint8_t> record = fuzz::recordOf(data, size, kSize);
  const auto dataPath = areaDataPathOf(record.data());
  fuzz::checkDecoded(dataPath, record, kDataPath);
  fuzz::require(kDataPath.at + dataPath.size() <= kSize, "path reaches past the record");

  const fixture::Bytes rebuilt = fixture::areaRecord(fuzz::text(dataPath));
  fuzz::require(fuzz::text(areaDataPathOf(rebuilt.data())) == fuzz::text(dataPath), "path changed");
  fuzz::checkRebuilt(dataPath, record, rebuilt, kDataPath);
  return 0;
}
