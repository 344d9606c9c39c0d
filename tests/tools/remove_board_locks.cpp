// remove_board_locks FOLDER...: removes the lock files that tallyup's runs
// left for the boards below each folder, for the tests written in shell
// (before they remove their work folder).
#include "support/board_locks.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) testing_support::removeBoardLocks(argv[i]);
  return 0;
}
