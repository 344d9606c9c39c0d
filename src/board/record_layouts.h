// The board package's record files as far as tallyup reads them: sizes and field
// offsets (the fixed paths are in dos_paths.h). Written down once; the reader, the sample-board
// generator and the tests' fixture builder all use these.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/short_string.h"

namespace board {

namespace layout {

/// One file area in the area list.
namespace area {
inline constexpr std::size_t kSize = 304;
inline constexpr std::size_t kDataPathLength = 176;  ///< length byte
inline constexpr std::size_t kDataPath = 177;
inline constexpr std::size_t kDataPathRoom = 127;  ///< bytes left in the record
}  // namespace area

/// One file of an area, in the area's file list.
namespace file {
inline constexpr std::size_t kSize = 85;
inline constexpr std::size_t kNameLength = 0;
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kNameRoom = 12;
inline constexpr std::size_t kFileSize = 17;   ///< signed 32-bit
inline constexpr std::size_t kDownloads = 46;  ///< unsigned 16-bit
}  // namespace file

/// One user, in the user file.
namespace user {
inline constexpr std::size_t kSize = 548;
inline constexpr std::size_t kNameLength = 0;
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kNameRoom = 36;
inline constexpr std::size_t kCalls = 325;      ///< signed 16-bit
inline constexpr std::size_t kUploads = 434;    ///< signed 16-bit
inline constexpr std::size_t kDownloads = 436;  ///< signed 16-bit
}  // namespace user

}  // namespace layout

/// The fields of an area record that the scan uses.
struct AreaRecord {
  text::ShortString<layout::area::kDataPathRoom> dataPath;
};

/// The fields of a file record that the scan uses.
struct FileRecord {
  text::ShortString<layout::file::kNameRoom> fileName;
  std::int32_t fileSize;
  std::uint16_t downloads;
};

/// The fields of a user record that the scan uses.
struct UserRecord {
  text::ShortString<layout::user::kNameRoom> userName;
  std::int16_t calls;
  std::int16_t uploads;
  std::int16_t downloads;
};

/// Decoders from a record's raw bytes (exactly the layout's size).
AreaRecord decodeAreaRecord(const std::uint8_t* bytes);
FileRecord decodeFileRecord(const std::uint8_t* bytes);
UserRecord decodeUserRecord(const std::uint8_t* bytes);

}  // namespace board
