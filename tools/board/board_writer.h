// Writes host record files at the exact offsets of the record layouts: the one
// board-writing library behind the sample-board generator and the tests'
// fixtures. Every byte that tallyup does not read is filled with a visible,
// non-zero pattern, so that a reader looking at a wrong offset gets nonsense.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

/// One area record; `lengthByte` overrides the stored length of the path.
Bytes areaRecord(const std::string& dataPath, int lengthByte = -1);

/// One file record; `lengthByte` overrides the stored length of the name.
Bytes fileRecord(const std::string& name, std::int32_t size, std::uint16_t downloads,
                 int lengthByte = -1);

/// One user record; `lengthByte` overrides the stored length of the name.
Bytes userRecord(const std::string& name, std::int16_t calls, std::int16_t uploads,
                 std::int16_t downloads, int lengthByte = -1);

struct File {
  std::string name;
  std::int32_t size = 0;
  std::uint16_t downloads = 0;
};

struct Area {
  std::string dataPath;  ///< a DOS path, as the area record holds it
  std::vector<File> files;
  bool hasFileList = true;  ///< false: the ".mdb" file is not written
};

struct User {
  std::string name;
  std::int16_t calls = 0;
  std::int16_t uploads = 0;
  std::int16_t downloads = 0;
};

/// A whole board. User record 0 is the package's reserved record: tallyup
/// never reads it, so it is given here like any other user.
struct Board {
  std::vector<Area> areas;
  std::vector<User> users;
  bool hasAreaList = true;
  bool hasUserFile = true;
  bool hasGraphicsDirectory = true;
  bool hasCompilerDirectory = true;
};

/// The host path below `drive` that a rooted DOS path names, components as
/// written ("C:\\VANDOR\\X" -> drive + "/VANDOR/X").
std::string hostPath(const std::string& drive, const std::string& dosPath);

/// Writes a whole file, creating its directories.
void writeFile(const std::string& path, const Bytes& bytes);

/// Writes a file of `length` bytes that ends with `tail`; all before the tail
/// is a hole, zero bytes that take no room on the disk, so a file of any size
/// is written at once. Creates its directories.
void writeSparseFile(const std::string& path, std::uint64_t length, const Bytes& tail);

/// Writes the board's files and directories below the drive folder: the area
/// list, each area's file list, the user file, and the graphics and compiler
/// directories.
void writeBoard(const std::string& drive, const Board& board);

}  // namespace fixture
