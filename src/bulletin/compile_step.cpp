// The compile step: a two-line batch file in the compiler's directory, run by
// the command interpreter named by COMSPEC and then deleted by it, with the
// directory the run started in made current again afterwards. How it went is
// told on standard error; under TALLYUP_STRICT=1 a step that did not complete
// gives the run an exit code of its own.
#include "board/dos_paths.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/bulletins.h"
#include "console/console.h"
#include "core/compile_lines.h"
#include "core/diagnostic_output.h"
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

/// What the interpreter wrote to standard error while the run held the
/// screen, shown after the run.
char interpreterErrors[8 * 1024];

// COMSPEC is looked up afresh for each run; without it nothing runs. A value
// too long to keep whole is a program that cannot be started: its first 255
// characters may name another one. True when the interpreter ran and ended
// with status 0; `sayNotStarted` false keeps a second run from repeating why
// the first could not start.
bool runCommandInterpreter(const char* commandTail, bool sayNotStarted) {
  bool cut = core::lookupEnvironment(platform::environmentBlock(), "comspec", interpreterValue);
  if (cut || interpreterValue.size() == 0) {
    if (sayNotStarted) core::sayNoInterpreter(commandTail, cut);
    return false;
  }
  for (std::size_t i = 0; i < interpreterValue.size(); ++i) {
    interpreterPath[i] = static_cast<char>(interpreterValue.data()[i]);
  }
  interpreterPath[interpreterValue.size()] = '\0';
  console::presentConsole();
  const bool keep = core::linesWaitForScreen();
  const platform::InterpreterOutcome outcome =
      platform::runInterpreter(interpreterPath, commandTail, keep ? interpreterErrors : nullptr,
                               keep ? sizeof interpreterErrors : 0);
  if (outcome.errorLength > 0) core::keepForAfterRun(interpreterErrors, outcome.errorLength);
  switch (outcome.end) {
    case platform::InterpreterEnd::kNotStarted:
      if (sayNotStarted)
        core::sayInterpreterNotStarted(interpreterPath, commandTail, outcome.reason);
      return false;
    case platform::InterpreterEnd::kSignalled:
      core::sayInterpreterFailed(interpreterPath, commandTail, true, outcome.status);
      return false;
    case platform::InterpreterEnd::kExited:
      break;
  }
  if (outcome.status == 0) return true;
  core::sayInterpreterFailed(interpreterPath, commandTail, false, outcome.status);
  return false;
}

}  // namespace

void prepareScreenScriptCompile() {
  writeBatchFile();
  platform::saveCurrentDirectory(&savedDirectory);
  if (std::uint16_t error = platform::changeDirectory(board::kCompilerFolder)) {
    core::failRun(error, core::kSiteCompileEnter, board::kCompilerFolder);
  }
}

bool compileScreenScript() {
  const bool compiled = runCommandInterpreter("/C tallyup.bat > nul", true);
  const bool deleted = runCommandInterpreter("/C del tallyup.bat > nul", compiled);
  if (std::uint16_t error = platform::restoreDirectory(&savedDirectory)) {
    core::noteFailureAtHostPath("cannot change back to", savedDirectory.hostPath, error);
    core::failRun(error, core::kSiteCompileRestore);
  }
  if (!platform::dosFileExists(board::kBatchPath)) return compiled && deleted;
  core::warnBatchFileLeft(board::kBatchPath);
  return false;
}

std::uint8_t exitCodeAfterCompile(bool completed) {
  text::ShortString<255> value;
  const bool cut = core::lookupEnvironment(platform::environmentBlock(), "TALLYUP_STRICT", value);
  const bool off = !cut && (value.size() == 0 || (value.size() == 1 && value.data()[0] == '0'));
  const bool on = !cut && value.size() == 1 && value.data()[0] == '1';
  if (!off && !on) {
    core::warnStrictValue(reinterpret_cast<const char*>(value.data()), value.size());
  }
  return completed || off ? 0 : core::kExitCompileIncomplete;
}

}  // namespace bulletin
