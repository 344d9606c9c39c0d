// Boards drawn at random, with the fields' whole ranges: negative sizes and
// counts, names longer than their room, bytes above 127, missing and empty
// file lists. The bulletins must hold, byte for byte, what the board's
// records say: the same on every host, whatever its byte order, word size or
// the signedness of its char (tools/run_tests.sh runs these on other hosts).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

/// A name of up to `longest` bytes, none of them a line end, an end of file
/// or an escape (which reach the bulletins as blanks, tested on their own).
std::string randomName(std::mt19937& random, int longest) {
  std::string name(std::uniform_int_distribution<int>(0, longest)(random), ' ');
  for (char& c : name) {
    do {
      c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
    } while (c == '\n' || c == '\r' || c == '\x1a' || c == '\x1b');
  }
  return name;
}

fixture::Board randomBoard(std::mt19937& random) {
  auto number = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  fixture::Board b;
  for (int area = number(0, 5); area > 0; --area) {
    fixture::Area a{"\\vandor\\files\\a" + std::to_string(area), {}, number(0, 4) != 0};
    for (int file = number(0, 30); file > 0; --file) {
      a.files.push_back({randomName(random, 15), static_cast<std::int32_t>(random()),
                         // Few distinct counts, so that ties for the most
                         // downloads come up.
                         static_cast<std::uint16_t>(number(0, 3) == 0 ? number(0, 65535)
                                                                      : number(0, 4) * 16000)});
    }
    b.areas.push_back(a);
  }
  for (int user = number(0, 25); user > 0; --user) {
    auto count = [&] {
      return static_cast<std::int16_t>(number(0, 2) == 0 ? number(-2, 2) : random());
    };
    b.users.push_back({randomName(random, 40), count(), count(), count()});
  }
  return b;
}

/// What the bulletins show for a board: sums over every record, the first
/// holder of each strict maximum above 0, user record 0 left out, names cut
/// to their rooms, the size in the largest unit that leaves more than 1024.
BulletinValues statisticsOf(const fixture::Board& b) {
  BulletinValues v{
      "", "", "", "N/A", 0, 0, " bytes", 0, static_cast<std::int64_t>(b.areas.size()) - 1};
  std::uint16_t mostDownloads = 0;
  for (const fixture::Area& area : b.areas) {
    if (!area.hasFileList) continue;
    for (const fixture::File& file : area.files) {
      ++v.totalFiles;
      v.totalSize += file.size;
      v.totalDownloads += file.downloads;
      if (file.downloads > mostDownloads) {
        mostDownloads = file.downloads;
        v.mostPopularFile = file.name.substr(0, 12);
      }
    }
  }
  for (const char* unit : {" K", " Megs", " Gigs"}) {
    if (v.totalSize <= 1024) break;
    v.totalSize /= 1024;
    v.sizeUnit = unit;
  }
  std::int16_t most[3] = {0, 0, 0};
  std::string* holder[3] = {&v.topUploader, &v.topDownloader, &v.topCaller};
  for (std::size_t i = 1; i < b.users.size(); ++i) {
    const fixture::User& user = b.users[i];
    const std::int16_t counts[3] = {user.uploads, user.downloads, user.calls};
    for (int title = 0; title < 3; ++title) {
      if (counts[title] > most[title]) {
        most[title] = counts[title];
        *holder[title] = user.name.substr(0, 36);
      }
    }
  }
  return v;
}

TEST(RandomBoards, EveryBulletinHoldsWhatTheRecordsSay) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    const fixture::Board b = randomBoard(random);
    TempDrive drive;
    fixture::writeBoard(drive.path(), b);

    auto run = runTallyup({.drive = drive.path(), .environment = {"COMSPEC=/bin/true"}});
    ASSERT_EQ(run.exitCode, 0) << "seed " << seed << ": " << run.standardOutput;
    EXPECT_EQ(run.standardOutput, "") << "seed " << seed;

    const BulletinValues values = statisticsOf(b);
    const std::string graphics = drive.at("vandor/english/graphics/");
    EXPECT_EQ(readFile(graphics + "tallyup.asc"), expectedAsciiBulletin(values)) << "seed " << seed;
    EXPECT_EQ(readFile(graphics + "tallyup.tqz"), expectedScreenScript(values)) << "seed " << seed;
    const std::string ansi = readFile(graphics + "tallyup.ans");
    const std::string tail = expectedAnsiFromNotice(values);
    ASSERT_GE(ansi.size(), tail.size()) << "seed " << seed;
    EXPECT_EQ(ansi.substr(ansi.size() - tail.size()), tail) << "seed " << seed;
  }
}

}  // namespace
