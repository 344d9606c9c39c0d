/*
 * Goes through what a run depends on and writes ok or FAILED lines as it goes. checkBoard sets the
 * order: the drive folder first, then the record files, the folders and the command interpreter.
 * The say functions build their text in the shared line, and a failure after the drive folder is
 * remembered in allHold, from which the final exit code comes. Apart from the drive folder, a
 * failed item does not keep the later kinds of check from running.
 */
#include "check/board_check.h"

#include <cstring>
#include <initializer_list>

#include "board/dos_paths.h"
#include "board/record_layouts.h"
#include "core/diagnostic_line.h"
#include "core/diagnostics.h"
#include "core/environment.h"
#include "platform/platform.h"
#include "text/ascii_case.h"

namespace check {

namespace {

// One buffer shared by all the checks: each message sets the length to 0, fills it and writes it
// out before the next one starts, so two messages cannot be built side by side.
core::DiagnosticLine line;
char hostPath[platform::kHostPathRoom];
char driveAbsolute[platform::kHostPathRoom];
// Cleared by a failing check and not set again, so the checks can go on after a problem and the
// exit code still tells of it.
bool allHold = true;

constexpr char kOk[] = "ok      ";
constexpr char kFailed[] = "FAILED  ";

void writeLine() { platform::writeStandardOutput(line.bytes, line.length); }

// "ok" and what was checked, with its host path and a count when it has one.
void sayOk(const char* what, const char* dosPath, std::int64_t count = -1, const char* unit = "",
           const char* after = "") {
  line.length = 0;
  core::addWords(line, kOk);
  core::addWords(line, what);
  if (dosPath != nullptr) {
    platform::describeHostPath(dosPath, hostPath);
    core::addWords(line, " ");
    core::addOutsideText(line, hostPath);
  }
  // Zero is a real count and is printed, as in ": 0 areas"; the default of -1 leaves this part
  // out.
  if (count >= 0) {
    core::addWords(line, ": ");
    core::addNumber(line, static_cast<std::uint64_t>(count));
    core::addWords(line, unit);
  }
  core::addWords(line, after);
  core::endDiagnostic(line);
  writeLine();
}

// The problem as the run's own line would give it, then what it means.
// The interpreter's line: the verdict, its path, then the words that follow.
void sayInterpreter(const char* verdict, const char* path, const char* first, const char* second,
                    const char* third) {
  line.length = 0;
  core::addWords(line, verdict);
  core::addWords(line, "the command interpreter COMSPEC=");
  core::addOutsideText(line, path);
  core::addWords(line, first);
  core::addWords(line, second);
  core::addWords(line, third);
  core::endDiagnostic(line);
  writeLine();
}

// Clears allHold itself, so a caller needs no more than this call to make the exit code 1.
void sayProblem(const char* what, const char* dosPath, std::uint16_t error, const char* meaning) {
  allHold = false;
  line.length = 0;
  core::addWords(line, kFailed);
  core::describeFailure(line, what, dosPath, error);
  --line.length;  // the line end, put back after the meaning
  core::addWords(line, ": ");
  core::addWords(line, meaning);
  core::endDiagnostic(line);
  writeLine();
}

// A record file opened for reading: its whole records counted, and whether
// the run's open for reading and writing would be let through.
bool checkRecordFile(const char* what, const char* dosPath, std::size_t recordSize,
                     const char* unit, const char* meaning) {
  platform::Handle handle = platform::kNoHandle;
  std::uint16_t error = platform::openForReading(dosPath, &handle);
  std::int64_t length = 0;
  if (error == 0) {
    error = platform::fileLength(handle, &length);
    platform::closeHandle(handle);
  }
  // Asked only after the file was opened and measured without error, so the first failure is the
  // one reported. The false marks a file; checkFolder passes true.
  if (error == 0) error = platform::checkWriteAccess(dosPath, false);
  if (error != 0) {
    sayProblem(what, dosPath, error, meaning);
    return false;
  }
  // The division drops a partial record at the end: with records of 100 bytes, a file of 250 bytes
  // would count as 2.
  sayOk(what, dosPath, length / static_cast<std::int64_t>(recordSize), unit);
  return true;
}

// dataPath followed by ".mdb" and a zero byte.
char fileListPath[board::layout::area::kDataPath.room + sizeof board::kFileListExtension];

// Every area's file list, its path read from the area list.
void checkFileLists() {
  platform::Handle areas = platform::kNoHandle;
  // Returns without a line, as checkRecordFile has already opened this same file and reported on
  // it.
  if (platform::openForReading(board::kAreaListPath, &areas) != 0) return;
  std::uint8_t record[board::layout::area::kSize];
  for (std::int64_t index = 0;; ++index) {
    std::uint32_t got = 0;
    const std::int64_t offset = index * static_cast<std::int64_t>(sizeof record);
    // A read error, the end of the list and a partial last record all end the loop alike, so only
    // whole records are followed, the same ones the area count covers.
    if (platform::readAt(areas, offset, record, sizeof record, &got) != 0 || got != sizeof record) {
      break;
    }
    const auto dataPath = board::areaDataPathOf(record);
    std::memcpy(fileListPath, dataPath.data(), dataPath.size());
    std::memcpy(fileListPath + dataPath.size(), board::kFileListExtension,
                sizeof board::kFileListExtension);
    // The run opens only the first 79 characters, as DOS did.
    if (std::strlen(fileListPath) > 79) fileListPath[79] = '\0';
    // The result is not used: a list that fails has had its line written, and the next area is
    // still checked.
    checkRecordFile("the file list", fileListPath, board::layout::file::kSize, " files",
                    "the run skips this area");
  }
  platform::closeHandle(areas);
}

void checkFolder(const char* what, const char* dosPath, const char* meaning) {
  if (std::uint16_t error = platform::checkWriteAccess(dosPath, true)) {
    sayProblem(what, dosPath, error, meaning);
    return;
  }
  sayOk(what, dosPath, -1, "", " may be written");
}

// Only the text is lowered, so the tail must be given in lower case.
bool endsWith(const char* text, std::size_t length, const char* tail) {
  const std::size_t tailLength = std::strlen(tail);
  if (length < tailLength) return false;
  for (std::size_t i = 0; i < tailLength; ++i) {
    if (text::asciiLower(text[length - tailLength + i]) != tail[i]) return false;
  }
  return true;
}

// Whether the program at the path is the bridge, by its name.
bool namesBridge(const char* path, std::size_t length) {
  for (const char* name : {"tallyup-dosbox", "tallyup-dosbox.exe"}) {
    const std::size_t nameLength = std::strlen(name);
    if (!endsWith(path, length, name)) continue;
    if (length == nameLength) return true;
    // The name must be a whole path component. In "C:\TALLYUP-DOSBOX.EXE", 21 characters with a
    // name of 18, this is index 2, the backslash, and it matches; in "mytallyup-dosbox" it is
    // index 1, a "y", and it does not.
    const char before = path[length - nameLength - 1];
    if (before == '/' || before == '\\') return true;
  }
  return false;
}

text::ShortString<255> interpreterValue;
// Room for the 255 characters of the longest value accepted and the zero byte after it.
char interpreterPath[256];

// COMSPEC startable, and the bridge's own check run in the compiler's folder.
void checkInterpreter() {
  const bool cut =
      core::lookupEnvironment(platform::environmentBlock(), "comspec", interpreterValue);
  if (cut || interpreterValue.size() == 0) {
    allHold = false;
    line.length = 0;
    core::addWords(line, kFailed);
    core::addWords(line, cut ? "COMSPEC is longer than 255 characters" : "COMSPEC is not set");
    core::addWords(line, ": the screen script is never compiled: set it to tallyup-dosbox's path");
    core::endDiagnostic(line);
    writeLine();
    return;
  }
  std::memcpy(interpreterPath, interpreterValue.data(), interpreterValue.size());
  interpreterPath[interpreterValue.size()] = '\0';
  if (const char* reason = platform::checkProgram(interpreterPath)) {
    allHold = false;
    sayInterpreter(kFailed, interpreterPath, ": ", reason, ": the screen script is never compiled");
    return;
  }
  sayInterpreter(kOk, interpreterPath, " can be started", "", "");
  // Another interpreter is not run at all: being startable is enough for it.
  if (!namesBridge(interpreterPath, interpreterValue.size())) return;
  platform::SavedDirectory saved;
  platform::saveCurrentDirectory(&saved);
  if (platform::changeDirectory(board::kCompilerFolder) != 0) return;  // said above
  const platform::InterpreterOutcome outcome = platform::runInterpreter(interpreterPath, "--check");
  platform::restoreDirectory(&saved);
  // The bridge holds only if it exited by itself with status 0. No line is added here for a
  // failure; it shows in the exit code.
  if (outcome.end != platform::InterpreterEnd::kExited || outcome.status != 0) allHold = false;
}

}  // namespace

std::uint8_t checkBoard() {
  const char* setting = "";
  const platform::DriveFolder drive = platform::checkDriveFolder(&setting, driveAbsolute);
  line.length = 0;
  core::addWords(line, drive == platform::DriveFolder::kFolder ? kOk : kFailed);
  core::addWords(line, "the drive folder");
  // An empty setting is not a failure by itself: the verdict at the start of the line comes from
  // drive alone, so this line may begin with ok.
  if (setting[0] == '\0') {
    const char* meaning = platform::unsetDriveMeaning();
    core::addWords(line, ": TALLYUP_DRIVE is not set: ");
    core::addWords(line, meaning[0] != '\0' ? meaning : "DOS paths are on the current drive");
  } else {
    core::addWords(line, " TALLYUP_DRIVE=");
    core::addOutsideText(line, setting);
    // The second path is added only when it differs from the setting, so the same text is not
    // printed twice.
    if (driveAbsolute[0] != '\0' && std::strcmp(driveAbsolute, setting) != 0) {
      core::addWords(line, " (");
      core::addOutsideText(line, driveAbsolute);
      core::addWords(line, ")");
    }
  }
  if (drive != platform::DriveFolder::kFolder) {
    core::addWords(
        line, drive == platform::DriveFolder::kMissing ? " does not exist" : " is not a folder");
    core::addWords(line, ": set TALLYUP_DRIVE to the folder that holds vandor");
  }
  core::endDiagnostic(line);
  writeLine();
  // The files and folders below are DOS paths that need this folder, so the check ends here with
  // one failed line instead of a row of them.
  if (drive != platform::DriveFolder::kFolder) return 1;

  // The file lists are looked at only when the area list holds, because their paths are read from
  // it; the checks after them run either way.
  if (checkRecordFile("the area list", board::kAreaListPath, board::layout::area::kSize, " areas",
                      "the run ends at once with exit code 1")) {
    checkFileLists();
  }
  checkRecordFile("the user file", board::kUserFilePath, board::layout::user::kSize, " records",
                  "the run leaves the top users empty");
  checkFolder("the graphics folder", board::kGraphicsFolder, "the run cannot write the bulletins");
  checkFolder("the compiler's folder", board::kCompilerFolder,
              "the run cannot write the batch file");
  // Comes after the compiler's folder, because it starts the bridge inside that folder and leaves
  // it to the check above to report one that cannot be used.
  checkInterpreter();
  return allHold ? 0 : 1;
}

}  // namespace check
