// deny_chdir PROGRAM [ARGUMENT...]: runs the program with every change of
// directory failing with "permission denied", for the screen tests of a step
// whose directory change must fail.
#include <unistd.h>

#include <cerrno>

#include "support/deny_directory_change.h"

int main(int argc, char** argv) {
  if (argc < 2 || !testing_support::denyDirectoryChanges(EACCES)) return 126;
  execv(argv[1], argv + 1);
  return 127;
}
