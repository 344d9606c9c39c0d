// The compile step: a two-line batch file in the compiler's directory, run by
// the command interpreter named by COMSPEC and then deleted by it, with the
// directory the run started in made current again afterwards.
#include "board/dos_paths.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/bulletins.h"
#include "console/console.h"
#include "core/diagnostics.h"
#include "core/environment.h"
#include "core/run.h"
#include "platform/platform.h"

namespace bulletin {

namespace {

BulletinWriter batch;                     ///< the batch file while it is written
platform::SavedDirectory savedDirectory;  ///< where the run was before the step
text::ShortString<255> interpreterValue;  ///< COMSPEC as found
char interpreterPath[256];                ///< the same, zero-terminated for the host

// The compiler's name, one blank, the script's path without its extension.
void writeBatchFile() {
  // Deleted again at the end of the step: whole when the interpreter reads
  // it, but not worth a wait for the disk.
  createPassingFile(batch, board::kBatchPath);
  appendText(batch, "@echo off");
  appendLineEnd(batch);
  appendText(batch, board::kCompileCommand);
  appendLineEnd(batch);
  closeBulletin(batch);
}

// COMSPEC is looked up afresh for each run; without it nothing runs. A value
// too long to keep whole is a program that cannot be started: its first 255
// characters may name another one.
void runCommandInterpreter(const char* commandTail) {
  bool cut = core::lookupEnvironment(platform::environmentBlock(), "comspec", interpreterValue);
  if (cut || interpreterValue.size() == 0) return;
  for (std::size_t i = 0; i < interpreterValue.size(); ++i) {
    interpreterPath[i] = static_cast<char>(interpreterValue.data()[i]);
  }
  interpreterPath[interpreterValue.size()] = '\0';
  console::presentConsole();
  platform::runInterpreter(interpreterPath, commandTail);
}

}  // namespace

void prepareScreenScriptCompile() {
  writeBatchFile();
  platform::saveCurrentDirectory(&savedDirectory);
  if (std::uint16_t error = platform::changeDirectory(board::kCompilerFolder)) {
    core::failRun(error, core::kSiteCompileEnter, board::kCompilerFolder);
  }
}

void compileScreenScript() {
  runCommandInterpreter("/C tallyup.bat > nul");
  runCommandInterpreter("/C del tallyup.bat > nul");
  if (std::uint16_t error = platform::restoreDirectory(&savedDirectory)) {
    core::noteFailureAtHostPath("cannot change back to", savedDirectory.hostPath, error);
    core::failRun(error, core::kSiteCompileRestore);
  }
}

}  // namespace bulletin
