/*
 * Builds records in memory as byte vectors, then writes them out as the files of a board. Each
 * record builder starts from a patterned buffer of the layout's size and overwrites just the
 * fields it is given, at the layout's offsets. writeBoard joins the records into one buffer per
 * file and hands it to writeFile, with hostPath turning an area's DOS path into the place of its
 * file list. Failures surface as exceptions, so a throw can leave a board partly written.
 */
#include "board/board_writer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "board/dos_paths.h"
#include "board/record_layouts.h"

namespace fixture {
namespace {

Bytes patterned(std::size_t size) {
  Bytes bytes(size);
  // The letters run from A to W and start over: byte 22 is W, byte 23 is A again.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>('A' + i % 23);
  return bytes;
}

// The stored length and the copied text are independent: a lengthByte of 0 or more is stored as
// given, while at most field.room characters are copied. Bytes of the field past the text keep
// their pattern letters.
void putString(Bytes& bytes, board::layout::StringField field, const std::string& value,
               int lengthByte) {
  bytes[field.lengthAt] = static_cast<std::uint8_t>(lengthByte >= 0 ? lengthByte : value.size());
  for (std::size_t i = 0; i < value.size() && i < field.room; ++i) {
    bytes[field.at + i] = static_cast<std::uint8_t>(value[i]);
  }
}

void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  // Lowest byte first: a size of 48213, 0xBC55, is stored as 55 BC 00 00.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void append(Bytes& to, const Bytes& record) { to.insert(to.end(), record.begin(), record.end()); }

}  // namespace

Bytes areaRecord(const std::string& dataPath, int lengthByte) {
  using namespace board::layout::area;
  Bytes bytes = patterned(kSize);
  putString(bytes, kDataPath, dataPath, lengthByte);
  return bytes;
}

Bytes fileRecord(const std::string& name, std::int32_t size, std::uint16_t downloads,
                 int lengthByte) {
  using namespace board::layout::file;
  Bytes bytes = patterned(kSize);
  putString(bytes, kName, name, lengthByte);
  put32(bytes, kFileSize, static_cast<std::uint32_t>(size));
  put16(bytes, kDownloads, downloads);
  return bytes;
}

Bytes userRecord(const std::string& name, std::int16_t calls, std::int16_t uploads,
                 std::int16_t downloads, int lengthByte) {
  using namespace board::layout::user;
  Bytes bytes = patterned(kSize);
  putString(bytes, kName, name, lengthByte);
  put16(bytes, kCalls, static_cast<std::uint16_t>(calls));
  put16(bytes, kUploads, static_cast<std::uint16_t>(uploads));
  put16(bytes, kDownloads, static_cast<std::uint16_t>(downloads));
  return bytes;
}

std::string hostPath(const std::string& drive, const std::string& dosPath) {
  std::string path = dosPath;
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || path[0] != '/') path.insert(path.begin(), '/');
  return drive + path;
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeSparseFile(const std::string& path, std::uint64_t length, const Bytes& tail) {
  // Checked first because the unsigned subtraction below would wrap to a huge size.
  if (length < tail.size()) throw std::invalid_argument("a tail longer than the file");
  // Emptying the file first means resize_file fills it with zeros only; for length 1000 and an
  // 85-byte tail it grows to 915, and append mode then adds the tail.
  writeFile(path, {});
  std::filesystem::resize_file(path, length - tail.size());
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeBoard(const std::string& drive, const Board& board) {
  namespace fs = std::filesystem;
  fs::create_directories(drive + "/vandor/brixdata");
  if (board.hasGraphicsDirectory) fs::create_directories(drive + "/vandor/english/graphics");
  if (board.hasCompilerDirectory) fs::create_directories(drive + "/vandor/qzdraw");

  Bytes areaList;
  for (const Area& area : board.areas) {
    append(areaList, areaRecord(area.dataPath));
    // The area's record is already in the list, so the area stays named there without a file list.
    if (!area.hasFileList) continue;
    Bytes fileList;
    for (const File& file : area.files) {
      append(fileList, fileRecord(file.name, file.size, file.downloads));
    }
    writeFile(hostPath(drive, area.dataPath + board::kFileListExtension), fileList);
  }
  if (board.hasAreaList) writeFile(drive + "/vandor/brixdata/filebase.dat", areaList);

  if (board.hasUserFile) {
    Bytes users;
    for (const User& user : board.users) {
      append(users, userRecord(user.name, user.calls, user.uploads, user.downloads));
    }
    writeFile(drive + "/vandor/brixdata/brixuser.dat", users);
  }
}

}  // namespace fixture
