/*
 * Builds the one line that explains a failed run, and the warnings that go out while the run
 * continues. A failure is written into its own buffer and held until writeNotedFailure sends it; a
 * warning is built in a second buffer and sent before its function returns. Both kinds are dropped
 * at the start when standard error is the screen, so no path is looked up for a line nobody will
 * get. Most lines that name a DOS error pass through describe, which turns path and error number
 * into words. The path buffers are shared, so each path is copied into its line before the next is
 * looked up.
 */
#include "core/diagnostics.h"

#include <cstring>

#include "core/diagnostic_line.h"
#include "platform/platform.h"

namespace core {

namespace {

DiagnosticLine noted;    ///< the failure's line, written at the end
DiagnosticLine warning;  ///< a line written at once
// True from the first noted failure until writeNotedFailure has run; while it is true, later
// failures leave the held line alone.
bool failureNoted = false;
// Scratch space that describe and addBoardFolder both overwrite; nothing in it is kept from one
// line to the next.
char hostPath[platform::kHostPathRoom];
char twinPath[platform::kHostPathRoom];
char driveAbsolute[platform::kHostPathRoom];

// Decided at the first line: the terminal the console draws on does not
// change during a run.
bool linesWanted() {
  // -1 means not asked yet; after the first call the answer stays 0 or 1 and the platform is not
  // asked again.
  static int wanted = -1;
  if (wanted < 0) wanted = platform::standardErrorIsScreen() ? 0 : 1;
  return wanted == 1;
}

const char* reasonFor(std::uint16_t error) {
  switch (error) {
    case platform::kDosFileNotFound:
      return "no such file";
    case platform::kDosPathNotFound:
      return "no such folder";
    case platform::kDosTooManyOpenFiles:
      return "too many open files";
    case platform::kDosAccessDenied:
      return "access denied (read-only, not a regular file, or not permitted)";
    case platform::kDosInvalidHandle:
      return "invalid handle";
    case platform::kDosSharingViolation:
      return "in use by another run";
    case platform::kDosCaseTwins:
      return "names that differ only in case";
    case platform::kDosShortRead:
      return "a record is not there whole";
    case platform::kDosShortWrite:
      return "disk full";
    case platform::kDosFileNotOpen:
      return "file not open";
    case platform::kDosWriteProtected:
      return "write-protected";
    case platform::kDosWriteFault:
      return "write fault";
    case platform::kDosReadFault:
      return "read fault";
    case platform::kDosGeneralFailure:
      return "general failure";
    default:
      // An error number without words of its own still gives a complete line, as the number
      // follows in "(DOS error N)".
      return "failed";
  }
}

// "<what> <host path>: <reason> (DOS error N)" after the line's start. A
// missing name is first put down to the drive folder, the common mistake.
void describe(DiagnosticLine& line, const char* what, const char* dosPath, std::uint16_t error,
              const char* reason, const char* knownHostPath = nullptr) {
  addWords(line, what);
  // Twins need two names on the line, so this case has its own ending and returns early. Without a
  // DOS path there is nothing to look the twins up by, and the error falls through to the general
  // wording.
  if (error == platform::kDosCaseTwins && dosPath != nullptr) {
    platform::describeCaseTwins(dosPath, hostPath, twinPath);
    addWords(line, " ");
    addOutsideText(line, hostPath);
    addWords(line, " and ");
    addOutsideText(line, twinPath);
    addWords(line, " differ only in case; DOS would show only one of them");
    endDiagnostic(line, error);
    return;
  }
  if (dosPath != nullptr || knownHostPath != nullptr) {
    // A host path handed in by the caller is used as it stands; only a DOS path has to be
    // translated first.
    if (knownHostPath == nullptr) platform::describeHostPath(dosPath, hostPath);
    addWords(line, " ");
    addOutsideText(line, knownHostPath != nullptr ? knownHostPath : hostPath);
  }
  addWords(line, ": ");
  const char* setting = "";
  // Starting from kFolder means that errors other than the two below go straight to their own
  // reason, without the drive folder being looked at.
  platform::DriveFolder drive = platform::DriveFolder::kFolder;
  // A file or folder can seem missing merely because the folder standing for the drive is wrong.
  // Checking that here lets the line name the setting to correct instead of the file.
  if (error == platform::kDosFileNotFound || error == platform::kDosPathNotFound) {
    drive = platform::checkDriveFolder(&setting, driveAbsolute);
  }
  if (drive == platform::DriveFolder::kFolder) {
    // The caller's reason, when given, replaces the one derived from the error number.
    addWords(line, reason != nullptr ? reason : reasonFor(error));
  } else {
    addWords(line, "the drive folder TALLYUP_DRIVE=");
    addOutsideText(line, setting);
    // The absolute form is added only when it tells more than the setting: for a setting "board"
    // the line can read "TALLYUP_DRIVE=board (/srv/board)", while one already absolute is not
    // repeated.
    if (driveAbsolute[0] != '\0' && std::strcmp(driveAbsolute, setting) != 0) {
      addWords(line, " (");
      addOutsideText(line, driveAbsolute);
      addWords(line, ")");
    }
    addWords(line,
             drive == platform::DriveFolder::kMissing ? " does not exist" : " is not a folder");
  }
  endDiagnostic(line, error);
}

// The builder every line of this file starts with. The failure's line: null
// when one is noted already or no line is wanted; the first note stands.
DiagnosticLine* startNoted() {
  // The flag is set before the text is built, so a caller that gets a line must fill and end it; a
  // null return means there is nothing to do.
  if (failureNoted || !linesWanted()) return nullptr;
  failureNoted = true;
  startDiagnostic(noted);
  return &noted;
}

// A warning's line, written at once by writeWarning, after its first words;
// null when no line is wanted.
DiagnosticLine* startWarning(const char* firstWords) {
  if (!linesWanted()) return nullptr;
  startDiagnostic(warning);
  addWords(warning, firstWords);
  return &warning;
}

void writeLine(const DiagnosticLine& line) {
  platform::writeStandardError(line.bytes, line.length);
}

// Ends a warning's line that has no DOS error and writes it.
void writeWarning(DiagnosticLine& line) {
  // Only for lines not ended yet: describe ends its own line, and a second ending would add an
  // empty one.
  endDiagnostic(line);
  writeLine(line);
}

// "<words> (<the host path of the board's DOS folder>)".
void addBoardFolder(DiagnosticLine& line, const char* words, const char* dosFolder) {
  addWords(line, words);
  addWords(line, " (");
  // Translated here and copied into the line at once, because describe uses the same buffer.
  platform::describeHostPath(dosFolder, hostPath);
  addOutsideText(line, hostPath);
  addWords(line, ")");
}

// What a checked site's step failed at, as its line says it.
const char* siteWords(ErrorSite site) {
  struct Words {
    ErrorSite site;
    const char* words;
  };
  static const Words kWords[] = {
      {kSiteRecordLength, "cannot tell the length of"},
      {kSiteRecordSeek, "cannot seek in"},
      {kSiteRecordRead, "cannot read"},
      {kSiteRecordClose, "cannot close"},
      {kSiteRecordOpen, "cannot open"},
      {kSiteWriterCreate, "cannot create"},
      {kSiteWriterFlush, "cannot write"},
      {kSiteWriterClose, "cannot finish writing"},
      {kSiteCompileEnter, "cannot change to the compiler's folder"},
      {kSiteCompileRestore, "cannot change back to"},
      {kSiteCaseTwins, "cannot tell which name is meant:"},
  };
  for (const Words& entry : kWords) {
    // Both numbers must match, since check 0x0001 occurs in the modules 0x0011, 0x0021, 0x0031 and
    // 0x0035.
    if (entry.site.module == site.module && entry.site.check == site.check) return entry.words;
  }
  return "failed at";
}

// Why a web file cannot be written in a host folder, pointing at the fix.
const char* webFolderReason(std::uint16_t error) {
  // The listed errors get words that suit a folder being written to; the others keep the general
  // reason.
  switch (error) {
    case platform::kDosPathNotFound:
      return "no such folder";
    case platform::kDosAccessDenied:
      return "this run's user may not write there";
    case platform::kDosWriteProtected:
      return "read-only here (a service writes only where its ReadWritePaths= allows)";
    default:
      return reasonFor(error);
  }
}

}  // namespace

void noteFailure(const char* what, const char* dosPath, std::uint16_t error) {
  if (DiagnosticLine* line = startNoted()) describe(*line, what, dosPath, error, nullptr);
}

void noteFailureAtHostPath(const char* what, const char* path, std::uint16_t error) {
  // The null DOS path makes describe skip the twins lookup and the translation, and print the
  // given path instead.
  if (DiagnosticLine* line = startNoted()) describe(*line, what, nullptr, error, nullptr, path);
}

void noteSiteFailure(ErrorSite site, const char* dosPath, std::uint16_t error) {
  DiagnosticLine* line = startNoted();
  if (line == nullptr) return;
  // A file too large for this host is there all the same: say so.
  const bool tooLarge = site.module == kSiteRecordOpen.module &&
                        site.check == kSiteRecordOpen.check && error == platform::kDosShortRead;
  // The same error number means different things by site: at the open it reads "too large for this
  // host to open", at a read it keeps "a record is not there whole".
  describe(*line, siteWords(site), dosPath, error,
           tooLarge ? "too large for this host to open" : nullptr);
}

void noteLockWaitGivenUp(const char* dosFolder, std::uint64_t seconds, std::uint16_t error) {
  DiagnosticLine* line = startNoted();
  if (line == nullptr) return;
  addBoardFolder(*line, "gave up waiting for another run on this board", dosFolder);
  addWords(*line, " after ");
  addNumber(*line, seconds);
  addWords(*line, " s (TALLYUP_LOCK_TIMEOUT); nothing written");
  endDiagnostic(*line, error);
}

void writeNotedFailure() {
  if (failureNoted) writeLine(noted);
  // Clearing the flag makes a second call write nothing.
  failureNoted = false;
}

void warnSkippedFile(const char* what, const char* dosPath, std::uint16_t error) {
  DiagnosticLine* line = startWarning("warning: skipped ");
  if (line == nullptr) return;
  describe(*line, what, dosPath, error, nullptr);
  // Sent with writeLine because describe has already put the line end on.
  writeLine(*line);
}

void sayWaitingForBoard(const char* dosFolder) {
  // The empty first words leave out "warning:", as waiting is no fault in itself.
  DiagnosticLine* line = startWarning("");
  if (line == nullptr) return;
  addBoardFolder(*line, "waiting for another run on this board", dosFolder);
  writeWarning(*line);
}

void warnNoBoardLock(const char* dosFolder) {
  DiagnosticLine* line = startWarning("warning: ");
  if (line == nullptr) return;
  addBoardFolder(*line, "no lock can be had on this board", dosFolder);
  addWords(*line, ": runs at the same time may overlap");
  writeWarning(*line);
}

void warnNotWholeSeconds(const char* name, const char* value, std::size_t length,
                         std::uint64_t usedSeconds) {
  DiagnosticLine* line = startWarning("warning: ");
  if (line == nullptr) return;
  addWords(*line, name);
  addWords(*line, "=");
  // The length is passed along, so the value is shown to exactly that many bytes.
  addOutsideText(*line, value, length);
  addWords(*line, " is not a whole number of seconds: ");
  addNumber(*line, usedSeconds);
  addWords(*line, " used");
  writeWarning(*line);
}

void warnSettingTooLong(const char* name, std::size_t room) {
  if (!linesWanted()) return;
  startDiagnostic(warning);
  addWords(warning, "warning: ");
  addWords(warning, name);
  addWords(warning, " is longer than ");
  // Only the limit is shown, not the value that went over it.
  addNumber(warning, room);
  addWords(warning, " characters: not used");
  endDiagnostic(warning);
  writeLine(warning);
}

void warnWebFolder(const char* name, const char* folder, std::uint16_t error) {
  if (!linesWanted()) return;
  startDiagnostic(warning);
  addWords(warning, "warning: no web page written: the web folder ");
  // The folder comes from a setting and is escaped where needed; the setting's name is added as
  // plain words.
  addOutsideText(warning, folder);
  addWords(warning, " (");
  addWords(warning, name);
  addWords(warning, "): ");
  addWords(warning, webFolderReason(error));
  endDiagnostic(warning, error);
  writeLine(warning);
}

void warnWebFileNotWritten(const char* folder, const char* file, std::uint16_t error,
                           const char* why) {
  if (!linesWanted()) return;
  startDiagnostic(warning);
  addWords(warning, "warning: ");
  addWords(warning, file);
  addWords(warning, " not written in ");
  addOutsideText(warning, folder);
  addWords(warning, ": ");
  // The caller's explanation takes the place of the folder reason and is treated as outside text.
  if (why != nullptr) {
    addOutsideText(warning, why);
  } else {
    addWords(warning, webFolderReason(error));
  }
  // Error 0 stands for a cause that has no DOS number, so the line ends without "(DOS error 0)".
  if (error != 0) {
    endDiagnostic(warning, error);
  } else {
    endDiagnostic(warning);
  }
  writeLine(warning);
}

void sayNoWebPicture(const char* folder, const char* file) {
  if (!linesWanted()) return;
  startDiagnostic(warning);
  addWords(warning, file);
  addWords(warning, " not written in ");
  addOutsideText(warning, folder);
  addWords(warning,
           ": this build draws no pictures (built without libansilove); the page is "
           "written alone");
  endDiagnostic(warning);
  writeLine(warning);
}

}  // namespace core
