/*
 * Compares the arguments with three fixed words and prints the texts for two of them.
 * readCommandLine only names what was asked and prints nothing itself, so its caller has to act on
 * the answer.
 */
#include "check/command_line.h"

#include <cstring>

#include "platform/platform.h"
#include "version.h"

namespace check {

namespace {

void print(const char* text) { platform::writeStandardOutput(text, std::strlen(text)); }

}  // namespace

Asked readCommandLine(int argc, const char* const* argv) {
  // argc counts the program's name too, so 2 means exactly one argument: "--check --help" gives 3
  // and is an ordinary run.
  if (argc != 2) return Asked::kRun;
  if (std::strcmp(argv[1], "--check") == 0) return Asked::kCheck;
  if (std::strcmp(argv[1], "--version") == 0) return Asked::kVersion;
  if (std::strcmp(argv[1], "--help") == 0) return Asked::kHelp;
  return Asked::kRun;
}

void printVersion() {
  print("tallyup ");
  print(kPackageVersion);
  print("\n");
}

void printHelp() {
  print(
      "Usage: tallyup [--check | --version | --help]\n"
      "Writes the board's statistics bulletins into \\vandor\\english\\graphics and has\n"
      "qzcomp compile the screen script through COMSPEC. Any other arguments are ignored.\n"
      "\n"
      "  --check    check what a run needs, writing nothing: one line a check; exit 0\n"
      "             when all hold, else 1\n"
      "  --version  print the version\n"
      "  --help     print this\n"
      "\n"
      "Settings: TALLYUP_DRIVE, COMSPEC, TALLYUP_LOCK_TIMEOUT, TALLYUP_STRICT; see tallyup(1).\n");
}

}  // namespace check
