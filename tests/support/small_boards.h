// The small boards many tests run on, each with the statistics its comment
// gives, so that a test's expected bytes can be built from them.
#pragma once

#include "board/board_writer.h"

namespace testing_support {

/// One area with one file of 100 bytes and 3 downloads; one user after the
/// reserved record, Alice Ames (5 calls, 1 upload, 2 downloads).
inline fixture::Board oneFileBoard() {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}};
  return b;
}

/// The same area with a second file, TWO.ZIP of 2,000 bytes and 9 downloads.
inline fixture::Board twoFileBoard() {
  fixture::Board b = oneFileBoard();
  b.areas[0].files.push_back({"TWO.ZIP", 2000, 9});
  return b;
}

/// Two areas (areaCount 1), three files of 3,500 bytes (3 K) and 13
/// downloads; Ann Avery uploads most, Bob Burns downloads and calls most.
inline fixture::Board twoAreaBoard() {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 1000, 3}, {"TWO.ZIP", 2000, 9}}},
             {"\\vandor\\files\\two", {{"THREE.ARJ", 500, 1}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Ann Avery", 12, 4, 2}, {"Bob Burns", 30, 1, 7}};
  return b;
}

/// Three areas, the last with no files, and four user records: the board the
/// screen tests draw. The last progress rows show "\\vandor\\files\\games"
/// (the empty area has no record to show) and user 3.
inline fixture::Board threeAreaBoard() {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\uploads", {{"ONE.ZIP", 100, 3}, {"TWO.ZIP", 200, 9}}},
             {"\\vandor\\files\\games", {{"DOOM.ZIP", 3000, 30}}},
             {"\\vandor\\files\\empty", {}}};
  b.users = {
      {"Sysop", 1, 1, 1}, {"Alice Ames", 5, 1, 2}, {"Bob Bell", 9, 4, 0}, {"Cy Cole", 2, 0, 7}};
  return b;
}

}  // namespace testing_support
