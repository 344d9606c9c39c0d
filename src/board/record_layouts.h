// The board package's record files as far as tallyup reads them: sizes, field
// offsets and the one accessor for each field read (the fixed paths are in
// dos_paths.h). Written down once; the scans, the sample-board generator and
// the tests' fixture builder all use these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/short_string.h"

namespace board {

namespace layout {

/// A length-prefixed string field: its length byte, then room for its bytes.
struct StringField {
  std::size_t lengthAt;  ///< the length byte
  std::size_t at;        ///< the first of its bytes
  std::size_t room;      ///< how many bytes it has room for
};

/// One file area in the area list.
namespace area {
inline constexpr std::size_t kSize = 304;
inline constexpr StringField kDataPath{176, 177, 127};  ///< its room: what is left of the record
}  // namespace area

/// One file of an area, in the area's file list.
namespace file {
inline constexpr std::size_t kSize = 85;
inline constexpr StringField kName{0, 1, 12};
inline constexpr std::size_t kFileSize = 17;   ///< signed 32-bit
inline constexpr std::size_t kDownloads = 46;  ///< unsigned 16-bit
}  // namespace file

/// One user, in the user file.
namespace user {
inline constexpr std::size_t kSize = 548;
inline constexpr StringField kName{0, 1, 36};
inline constexpr std::size_t kCalls = 325;      ///< signed 16-bit
inline constexpr std::size_t kUploads = 434;    ///< signed 16-bit
inline constexpr std::size_t kDownloads = 436;  ///< signed 16-bit
}  // namespace user

}  // namespace layout

/// A little-endian 16-bit field at `bytes`.
inline std::uint16_t little16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

/// A little-endian 32-bit field at `bytes`.
inline std::uint32_t little32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

/// A string field of a record's raw bytes. A length byte above the field's
/// room is taken as the room, so nothing past the record's end is ever read.
template <layout::StringField Field>
text::ShortString<Field.room> stringAt(const std::uint8_t* record) {
  text::ShortString<Field.room> value;
  value.assign(record + Field.at, record[Field.lengthAt]);
  return value;
}

/// The fields the scans use, each read straight from a record's raw bytes
/// (exactly the layout's size) by its own accessor: a scan looks at each
/// record's numbers and copies a name only when it takes a title.
inline auto areaDataPathOf(const std::uint8_t* area) {
  return stringAt<layout::area::kDataPath>(area);
}
inline auto fileNameOf(const std::uint8_t* file) { return stringAt<layout::file::kName>(file); }
inline std::int32_t fileSizeOf(const std::uint8_t* file) {
  return static_cast<std::int32_t>(little32(file + layout::file::kFileSize));
}
inline std::uint16_t fileDownloadsOf(const std::uint8_t* file) {
  return little16(file + layout::file::kDownloads);
}
inline auto userNameOf(const std::uint8_t* user) { return stringAt<layout::user::kName>(user); }
inline std::int16_t userCallsOf(const std::uint8_t* user) {
  return static_cast<std::int16_t>(little16(user + layout::user::kCalls));
}
inline std::int16_t userUploadsOf(const std::uint8_t* user) {
  return static_cast<std::int16_t>(little16(user + layout::user::kUploads));
}
inline std::int16_t userDownloadsOf(const std::uint8_t* user) {
  return static_cast<std::int16_t>(little16(user + layout::user::kDownloads));
}

}  // namespace board
