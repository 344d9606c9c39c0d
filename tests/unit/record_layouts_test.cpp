#include "board/record_layouts.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_writer.h"

using namespace text;
using namespace board;

namespace {

template <std::size_t N>
std::string text(const ShortString<N>& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

TEST(RecordLayouts, NamesAreCutToTheirRoomWhateverTheLengthByteSays) {
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij";  // 46
  const struct {
    int lengthByte;
    const char* fileName;
    const char* userName;
  } cases[] = {
      {0, "", ""},
      {5, "ABCDE", "ABCDE"},
      {12, "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
      {15, "ABCDEFGHIJKL", "ABCDEFGHIJKLMNO"},
      {36, "ABCDEFGHIJKL", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
      {255, "ABCDEFGHIJKL", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
  };
  for (const auto& c : cases) {
    // Exactly sized copies, so that a read past the record shows in the
    // sanitizer build.
    const board::Bytes file = board::fileRecord(longName, 1, 1, c.lengthByte);
    const board::Bytes user = board::userRecord(longName, 1, 1, 1, c.lengthByte);
    EXPECT_EQ(text(decodeFileRecord(file.data()).fileName), c.fileName) << c.lengthByte;
    EXPECT_EQ(text(decodeUserRecord(user.data()).userName), c.userName) << c.lengthByte;
  }
}

TEST(RecordLayouts, DataPathNeverReachesPastTheRecord) {
  const std::string path(127, 'p');
  // A length byte above the 127 bytes left in the record takes those 127.
  for (int lengthByte : {0, 20, 127, 128, 255}) {
    const board::Bytes area = board::areaRecord(path, lengthByte);
    const std::size_t expected = lengthByte > 127 ? 127 : static_cast<std::size_t>(lengthByte);
    EXPECT_EQ(text(decodeAreaRecord(area.data()).dataPath), path.substr(0, expected)) << lengthByte;
  }
}

TEST(RecordLayouts, NumbersKeepTheHostsWidthsAndSigns) {
  const FileRecord file = decodeFileRecord(board::fileRecord("A", -1, 65535).data());
  EXPECT_EQ(file.fileSize, -1);
  EXPECT_EQ(file.downloads, 65535);  // unsigned in a file record
  const FileRecord big = decodeFileRecord(board::fileRecord("A", 0x7FFFFFFF, 40000).data());
  EXPECT_EQ(big.fileSize, 2147483647);
  EXPECT_EQ(big.downloads, 40000);

  // User counts are signed: 40000 stored reads as 40000 - 65536.
  const UserRecord user = decodeUserRecord(
      board::userRecord("U", static_cast<std::int16_t>(40000), 32767, -32768).data());
  EXPECT_EQ(user.calls, 40000 - 65536);
  EXPECT_EQ(user.uploads, 32767);
  EXPECT_EQ(user.downloads, -32768);
}

TEST(RecordLayouts, FieldsComeFromTheirOffsetsLittleEndian) {
  // Hand-placed bytes, independent of the fixture builder.
  board::Bytes file(85, 0xEE);
  file[0] = 3;
  file[1] = 'A';
  file[2] = 'B';
  file[3] = 'C';
  file[17] = 0x04;
  file[18] = 0x03;
  file[19] = 0x02;
  file[20] = 0x01;
  file[46] = 0x34;
  file[47] = 0x12;
  const FileRecord f = decodeFileRecord(file.data());
  EXPECT_EQ(text(f.fileName), "ABC");
  EXPECT_EQ(f.fileSize, 0x01020304);
  EXPECT_EQ(f.downloads, 0x1234);

  board::Bytes user(548, 0xEE);
  user[0] = 1;
  user[1] = 'Z';
  user[325] = 0x01;
  user[326] = 0x02;
  user[434] = 0x03;
  user[435] = 0x04;
  user[436] = 0x05;
  user[437] = 0x06;
  const UserRecord u = decodeUserRecord(user.data());
  EXPECT_EQ(text(u.userName), "Z");
  EXPECT_EQ(u.calls, 0x0201);
  EXPECT_EQ(u.uploads, 0x0403);
  EXPECT_EQ(u.downloads, 0x0605);

  board::Bytes area(304, 0xEE);
  area[176] = 2;
  area[177] = 'X';
  area[178] = ':';
  EXPECT_EQ(text(decodeAreaRecord(area.data()).dataPath), "X:");
}

}  // namespace
