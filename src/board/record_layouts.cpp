#include "board/record_layouts.h"

namespace board {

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
  record.fileSize = fileSizeOf(bytes);
  record.downloads = fileDownloadsOf(bytes);
  return record;
}

UserRecord decodeUserRecord(const std::uint8_t* bytes) {
  using namespace layout::user;
  UserRecord record;
  record.userName.assign(bytes + kName, bytes[kNameLength]);
  record.calls = userCallsOf(bytes);
  record.uploads = userUploadsOf(bytes);
  record.downloads = userDownloadsOf(bytes);
  return record;
}

}  // namespace board
