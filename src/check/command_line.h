// The command line: ignored, as the DOS program ignored it (a board's event
// may pass arguments of its own), but for three exact forms.
#pragma once

namespace check {

/// What the command line asks for.
enum class Asked {
  kRun,      ///< the run, whatever the arguments
  kCheck,    ///< "--check": check what a run needs, writing nothing
  kVersion,  ///< "--version"
  kHelp,     ///< "--help"
};

/// Reads the command line: one argument exactly as above, or a run.
Asked readCommandLine(int argc, const char* const* argv);

/// Prints the version line on standard output.
void printVersion();

/// Prints what the program does and its three options on standard output.
void printHelp();

}  // namespace check
