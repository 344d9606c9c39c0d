/*
 * Words the messages about the command interpreter, the batch file and the strict setting. Each
 * function builds its text in one shared line, from startDiagnostic through the add calls to
 * endDiagnostic, and then hands it to emitLine with a priority. That order matters: starting
 * empties the line, and emitting takes it as finished. Text from outside goes through
 * addOutsideText, so control bytes in a path or value appear escaped.
 */
#include "core/compile_lines.h"

#include "core/diagnostic_line.h"
#include "core/diagnostic_output.h"
#include "platform/platform.h"

namespace core {

namespace {

// Shared by all the functions here, so one message must be emitted before the next is started.
DiagnosticLine line;
char hostPath[platform::kHostPathRoom];

void addTail(const char* commandTail) {
  addWords(line, "\"");
  addOutsideText(line, commandTail);
  addWords(line, "\"");
}

void addInterpreter(const char* path) {
  addWords(line, "the command interpreter COMSPEC=");
  addOutsideText(line, path);
}

}  // namespace

void sayNoInterpreter(const char* commandTail, bool cut) {
  startDiagnostic(line);
  addWords(line, cut ? "COMSPEC is longer than 255 characters" : "COMSPEC is not set");
  addWords(line, ", so ");
  addTail(commandTail);
  addWords(line, " did not run: set COMSPEC to the command interpreter (tallyup-dosbox)");
  endDiagnostic(line);
  emitLine(line, Priority::kFailure);
}

void sayInterpreterNotStarted(const char* path, const char* commandTail, const char* reason) {
  startDiagnostic(line);
  addWords(line, "cannot start ");
  addInterpreter(path);
  addWords(line, " for ");
  addTail(commandTail);
  addWords(line, ": ");
  addWords(line, reason);
  endDiagnostic(line);
  emitLine(line, Priority::kFailure);
}

void sayInterpreterFailed(const char* path, const char* commandTail, bool signalled, int status) {
  startDiagnostic(line);
  addInterpreter(path);
  // The flag picks the wording at both ends of the number: signal 9 reads "was ended by signal 9
  // while", status 2 reads "ended with status 2 after".
  addWords(line, signalled ? " was ended by signal " : " ended with status ");
  addNumber(line, static_cast<unsigned>(status));
  addWords(line, signalled ? " while " : " after ");
  addTail(commandTail);
  endDiagnostic(line);
  emitLine(line, Priority::kFailure);
}

void warnBatchFileLeft(const char* dosPath) {
  // The reader gets the host's name for the file, since the DOS path would not help to find it
  // there.
  platform::describeHostPath(dosPath, hostPath);
  startDiagnostic(line);
  addWords(line, "warning: the batch file ");
  addOutsideText(line, hostPath);
  addWords(line,
           " was left behind: the screen script may not be compiled; the next run rewrites it");
  endDiagnostic(line);
  emitLine(line, Priority::kWarning);
}

void warnStrictValue(const char* value, std::size_t length) {
  startDiagnostic(line);
  addWords(line, "warning: TALLYUP_STRICT=");
  addOutsideText(line, value, length);
  addWords(line, " is neither 0 nor 1: 1 used");
  endDiagnostic(line);
  emitLine(line, Priority::kWarning);
}

}  // namespace core
