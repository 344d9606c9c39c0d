// Writes a sample board into a drive folder, for the demo and for measuring:
//   make_sample_board DRIVE                     a small, plausible board
//   make_sample_board DRIVE AREAS FILES USERS   a large generated one
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board_writer.h"

namespace {

fixture::Board sampleBoard() {
  fixture::Board sample;
  // PKZ204G.EXE and DOOM19S.ZIP tie at 311 downloads, and SOLAR.ZIP has none. The sysop area is
  // written without a file list, while the new area gets one of zero bytes.
  sample.areas = {
      {"\\vandor\\files\\uploads",
       {{"NEWSTUFF.ZIP", 48213, 12}, {"QWKRDR21.ZIP", 211840, 57}, {"FONTPAK3.ARJ", 96512, 8}}},
      {"\\vandor\\files\\utils",
       {{"PKZ204G.EXE", 202574, 311},
        {"LIST92.ZIP", 94860, 140},
        {"4DOS602.ZIP", 1180732, 96},
        {"SCAN119.ZIP", 530221, 204}}},
      {"\\vandor\\files\\games",
       {{"DOOM19S.ZIP", 2379906, 311},
        {"CMDRKEEN.ZIP", 614400, 187},
        {"TETRIS.ZIP", 38912, 75},
        {"LORD402.ZIP", 745210, 268},
        {"SOLAR.ZIP", 120064, 0}}},
      {"\\vandor\\files\\text", {{"BBSLIST.TXT", 18342, 44}, {"MODEMFAQ.TXT", 62810, 23}}},
      {"\\vandor\\files\\sysop", {}, false},
      {"\\vandor\\files\\new", {}},
  };
  // Ties occur here too: two users have 873 calls and two have 301 downloads.
  sample.users = {
      {"Sysop", 4120, 930, 1200},  // record 0, reserved by the package
      {"Mark Halvorsen", 412, 37, 122}, {"Dana Whitfield", 288, 64, 97},
      {"The Wanderer", 873, 12, 301},   {"Lucy Okafor", 150, 0, 40},
      {"Pete Santangelo", 873, 58, 18}, {"Grey Ghost", 19, 2, 301},
      {"Ruth Abernathy", 66, 0, 0},
  };
  return sample;
}

// A board of AREAS areas of FILES files each and USERS users.
fixture::Board generatedBoard(long areas, long files, long users) {
  fixture::Board big;
  // The fixed seed makes the same three counts give the same board on each run. Overflow in the
  // multiplication simply wraps, as unsigned arithmetic does.
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (long a = 0; a < areas; ++a) {
    fixture::Area area;
    area.dataPath = "\\vandor\\files\\area" + std::to_string(a);
    for (long f = 0; f < files; ++f) {
      // Braced initializers are evaluated left to right, so the size takes one draw and the
      // downloads the next, in a fixed order.
      area.files.push_back({"F" + std::to_string(a) + "_" + std::to_string(f) + ".ZIP",
                            static_cast<std::int32_t>(next() % 2000000),
                            static_cast<std::uint16_t>(next() % 500)});
    }
    big.areas.push_back(std::move(area));
  }
  for (long u = 0; u < users; ++u) {
    // Remainders of at most 29999 and 2999 fit in int16_t, which ends at 32767, so no count turns
    // negative.
    big.users.push_back({"User " + std::to_string(u), static_cast<std::int16_t>(next() % 30000),
                         static_cast<std::int16_t>(next() % 3000),
                         static_cast<std::int16_t>(next() % 3000)});
  }
  return big;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) {
    std::fprintf(stderr, "usage: %s DRIVE [AREAS FILES USERS]\n", argv[0]);
    return 2;
  }
  try {
    // The whole board is built in memory before writeBoard creates anything. A count that atol
    // finds no number in becomes 0 and, like a negative one, leaves its loop without a pass.
    fixture::writeBoard(argv[1], argc == 2 ? sampleBoard()
                                           : generatedBoard(std::atol(argv[2]), std::atol(argv[3]),
                                                            std::atol(argv[4])));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
