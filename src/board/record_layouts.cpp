#include "board/record_layouts.h"

namespace board {

namespace {

std::uint16_t little16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t little32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

AreaRecord decodeAreaRecord(const std::uint8_t* bytes) {
  using namespace layout::area;
  AreaRecord record;
  // A length byte above the room left in the record is taken as the room, so
  // nothing past the record's end is ever read.
  record.dataPath.assign(bytes + kDataPath, bytes[kDataPathLength]);
  return record;
}

FileRecord decodeFileRecord(const std::uint8_t* bytes) {
  using namespace layout::file;
  FileRecord record;
  record.fileName.assign(bytes + kName, bytes[kNameLength]);
  record.fileSize = static_cast<std::int32_t>(little32(bytes + kFileSize));
  record.downloads = little16(bytes + kDownloads);
  return record;
}

UserRecord decodeUserRecord(const std::uint8_t* bytes) {
  using namespace layout::user;
  UserRecord record;
  record.userName.assign(bytes + kName, bytes[kNameLength]);
  record.calls = static_cast<std::int16_t>(little16(bytes + kCalls));
  record.uploads = static_cast<std::int16_t>(little16(bytes + kUploads));
  record.downloads = static_cast<std::int16_t>(little16(bytes + kDownloads));
  return record;
}

}  // namespace board
