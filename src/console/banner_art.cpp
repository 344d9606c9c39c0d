/*
 * Turns a readable drawing into code page 437 bytes while compiling, so that at run time a row is
 * only looked up. translate passes each character of kDrawing through glyphFor and keeps the row's
 * length beside its bytes, and bannerArtRow hands out both.
 */
#include "console/banner_art.h"

#include <array>

namespace console {

namespace {

// Drawn with stand-ins so the letters can be read here: # full block,
// [ right half, ] left half, _ lower half, ^ upper half, 3 2 1 dark, medium
// and light shade.
constexpr const char* kDrawing[kBannerArtRows] = {
    "    ________________________________________________________________________",
    "   [ #3333333# [#33333#] #3#       #3#       #3#   #3# #3#   #3# #333333#_  ]",
    "   [ ^^^#3#^^^ #3#^^^#3# #3#       #3#       [#33333#] #3#   #3# #3#^^^#3#   ]",
    "   [    [2]    #2#___#2# #2#       #2#         ^#2#^   #2#   #2# #2#___#2#  ]",
    "   [    [2]    #2222222# #2#______ #2#______    [2]    #2#   #2# #222222#^ ]",
    "   [    [2]    #2#^^^#2# #2222222# #2222222#    [2]    #2#___#2# #2#         ]",
    "   [    [1]    #1#   #1# #1111111# #1111111#    [1]    ^#11111#^ #1#        ]",
    "    ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^",
};

// The widest row that fits. A longer one would index past the array during constant evaluation,
// which stops the build.
constexpr std::size_t kRoom = 80;

constexpr std::uint8_t glyphFor(char standIn) {
  switch (standIn) {
    case '#':
      return 0xDB;
    case '[':
      return 0xDE;
    case ']':
      return 0xDD;
    case '_':
      return 0xDC;
    case '^':
      return 0xDF;
    case '3':
      return 0xB2;
    case '2':
      return 0xB1;
    case '1':
      return 0xB0;
    default:
      return static_cast<std::uint8_t>(standIn);
  }
}

struct ArtRow {
  std::array<std::uint8_t, kRoom> bytes{};
  std::size_t length = 0;
};

constexpr std::array<ArtRow, kBannerArtRows> translate() {
  std::array<ArtRow, kBannerArtRows> rows{};
  for (int row = 0; row < kBannerArtRows; ++row) {
    const char* standIns = kDrawing[row];
    std::size_t at = 0;
    for (; standIns[at] != '\0'; ++at) rows[row].bytes[at] = glyphFor(standIns[at]);
    rows[row].length = at;
  }
  return rows;
}

constexpr std::array<ArtRow, kBannerArtRows> kArt = translate();

}  // namespace

// Rows count from 1: row 1 reads kArt[0] and row 8 reads kArt[7], so 0 or 9 would fall outside.
// The pointer stays valid for the whole run.
const std::uint8_t* bannerArtRow(int row, std::size_t* length) {
  *length = kArt[row - 1].length;
  return kArt[row - 1].bytes.data();
}

}  // namespace console
