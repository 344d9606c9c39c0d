/*
 * Checks the readers that pull names, paths and numbers out of raw board records. Each test holds
 * a record as bytes and hands the readers only its start, so the readers themselves must stay
 * within the record whatever its length byte claims. Most records come from the fixture builder;
 * one test places the bytes by hand, so that a mistake shared by builder and readers would still
 * show.
 */
#include "board/record_layouts.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_writer.h"

using namespace text;
using namespace board;

namespace {

// Takes the stored size rather than stopping at a zero byte, so stray bytes in a name make the
// comparison fail.
template <std::size_t N>
std::string text(const ShortString<N>& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

TEST(RecordLayouts, NamesAreCutToTheirRoomWhateverTheLengthByteSays) {
  const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij";  // 46
  // A file name has room for 12 characters and a user name for 36: length byte 15 cuts only the
  // file name, while 36 and 255 fill both.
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
    const fixture::Bytes file = fixture::fileRecord(longName, 1, 1, c.lengthByte);
    const fixture::Bytes user = fixture::userRecord(longName, 1, 1, 1, c.lengthByte);
    EXPECT_EQ(text(fileNameOf(file.data())), c.fileName) << c.lengthByte;
    EXPECT_EQ(text(userNameOf(user.data())), c.userName) << c.lengthByte;
  }
}

TEST(RecordLayouts, DataPathNeverReachesPastTheRecord) {
  // The path's length byte is at 176 of a 304-byte record, which leaves bytes 177 to 303, 127 in
  // all.
  const std::string path(127, 'p');
  // A length byte above the 127 bytes left in the record takes those 127.
  for (int lengthByte : {0, 20, 127, 128, 255}) {
    const fixture::Bytes area = fixture::areaRecord(path, lengthByte);
    const std::size_t expected = lengthByte > 127 ? 127 : static_cast<std::size_t>(lengthByte);
    EXPECT_EQ(text(areaDataPathOf(area.data())), path.substr(0, expected)) << lengthByte;
  }
}

TEST(RecordLayouts, NumbersKeepTheHostsWidthsAndSigns) {
  const fixture::Bytes file = fixture::fileRecord("A", -1, 65535);
  EXPECT_EQ(fileSizeOf(file.data()), -1);
  EXPECT_EQ(fileDownloadsOf(file.data()), 65535);  // unsigned in a file record
  const fixture::Bytes big = fixture::fileRecord("A", 0x7FFFFFFF, 40000);
  EXPECT_EQ(fileSizeOf(big.data()), 2147483647);
  EXPECT_EQ(fileDownloadsOf(big.data()), 40000);

  // User counts are signed: 40000 stored reads as 40000 - 65536.
  const fixture::Bytes user =
      fixture::userRecord("U", static_cast<std::int16_t>(40000), 32767, -32768);
  EXPECT_EQ(userCallsOf(user.data()), 40000 - 65536);
  EXPECT_EQ(userUploadsOf(user.data()), 32767);
  EXPECT_EQ(userDownloadsOf(user.data()), -32768);
}

TEST(RecordLayouts, FieldsComeFromTheirOffsetsLittleEndian) {
  // Hand-placed bytes, independent of the fixture builder.
  fixture::Bytes file(85, 0xEE);
  // The length 3 must keep the 0xEE filler after 'C' out of the name.
  file[0] = 3;
  file[1] = 'A';
  file[2] = 'B';
  file[3] = 'C';
  // Lowest byte first: 04 03 02 01 reads as 0x01020304.
  file[17] = 0x04;
  file[18] = 0x03;
  file[19] = 0x02;
  file[20] = 0x01;
  file[46] = 0x34;
  file[47] = 0x12;
  EXPECT_EQ(text(fileNameOf(file.data())), "ABC");
  EXPECT_EQ(fileSizeOf(file.data()), 0x01020304);
  EXPECT_EQ(fileDownloadsOf(file.data()), 0x1234);

  fixture::Bytes user(548, 0xEE);
  user[0] = 1;
  user[1] = 'Z';
  // The six count bytes all differ, so a swapped field or byte order changes a result.
  user[325] = 0x01;
  user[326] = 0x02;
  user[434] = 0x03;
  user[435] = 0x04;
  user[436] = 0x05;
  user[437] = 0x06;
  EXPECT_EQ(text(userNameOf(user.data())), "Z");
  EXPECT_EQ(userCallsOf(user.data()), 0x0201);
  EXPECT_EQ(userUploadsOf(user.data()), 0x0403);
  EXPECT_EQ(userDownloadsOf(user.data()), 0x0605);

  fixture::Bytes area(304, 0xEE);
  area[176] = 2;
  area[177] = 'X';
  area[178] = ':';
  EXPECT_EQ(text(areaDataPathOf(area.data())), "X:");
}

}  // namespace
