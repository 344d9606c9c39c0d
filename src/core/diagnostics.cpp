#include "core/diagnostics.h"

#include <cstring>

#include "core/diagnostic_line.h"
#include "core/diagnostic_output.h"
#include "core/environment.h"
#include "platform/platform.h"

namespace core {

namespace {

DiagnosticLine noted;    ///< the failure's line, written at the end
DiagnosticLine warning;  ///< a line written at once
bool failureNoted = false;
char hostPath[platform::kHostPathRoom];
char driveAbsolute[platform::kHostPathRoom];
char deniedFolder[platform::kHostPathRoom];

const char* reasonFor(std::uint16_t error) {
  switch (error) {
    case platform::kDosFileNotFound:
      return "no such file";
    case platform::kDosPathNotFound:
      return "no such folder";
    case platform::kDosTooManyOpenFiles:
      return "too many open files";
    case platform::kDosInvalidHandle:
      return "invalid handle";
    case platform::kDosSharingViolation:
      return "in use by another run";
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
      return "failed";
  }
}

// The user the run is, as the lines name it.
void addRunUser(DiagnosticLine& line) {
  const char* user = platform::runUserName();
  if (user[0] == '\0') return;
  addWords(line, " to user ");
  addOutsideText(line, user);
}

// Under systemd (INVOCATION_ID is set for every unit's processes) a folder
// outside the unit's ReadWritePaths= is a read-only file system.
bool underSystemd() {
  text::ShortString<255> invocation;
  lookupEnvironment(platform::environmentBlock(), "INVOCATION_ID", invocation);
  return invocation.size() > 0;
}

// The reason, pointing at what to change where the cause can be told: a
// folder on the way the run may not enter, an unset TALLYUP_DRIVE, a
// read-only file system, a denied file (with the user the run is).
void addReason(DiagnosticLine& line, const char* dosPath, std::uint16_t error, const char* reason) {
  if (reason != nullptr) {
    addWords(line, reason);
    return;
  }
  if (dosPath != nullptr && platform::findDeniedFolder(dosPath, deniedFolder)) {
    addWords(line, "access denied: the folder ");
    addOutsideText(line, deniedFolder);
    addWords(line, " may not be entered by user ");
    addOutsideText(line, platform::runUserName());
    return;
  }
  if (error == platform::kDosWriteProtected) {
    addWords(line, "read-only file system (write-protected)");
    if (!underSystemd()) return;
    addWords(line, ": under systemd the drive folder");
    const char* setting = "";
    platform::checkDriveFolder(&setting, driveAbsolute);
    if (driveAbsolute[0] != '\0') {
      addWords(line, " ");
      addOutsideText(line, driveAbsolute);
    }
    addWords(line, " must be in the unit's ReadWritePaths=");
    return;
  }
  if (error != platform::kDosAccessDenied) {
    addWords(line, reasonFor(error));
    return;
  }
  addWords(line, "access denied");
  addRunUser(line);
  addWords(line, " (read-only, not a regular file, or not permitted)");
}

// "<what> <host path>: <reason> (DOS error N)" after the line's start. A
// missing name is first put down to the drive folder, the common mistake.
void describe(DiagnosticLine& line, const char* what, const char* dosPath, std::uint16_t error,
              const char* reason, const char* knownHostPath = nullptr) {
  addWords(line, what);
  if (dosPath != nullptr || knownHostPath != nullptr) {
    if (knownHostPath == nullptr) platform::describeHostPath(dosPath, hostPath);
    addWords(line, " ");
    addOutsideText(line, knownHostPath != nullptr ? knownHostPath : hostPath);
  }
  addWords(line, ": ");
  const char* setting = "";
  platform::DriveFolder drive = platform::DriveFolder::kFolder;
  const bool missing = error == platform::kDosFileNotFound || error == platform::kDosPathNotFound;
  if (missing) drive = platform::checkDriveFolder(&setting, driveAbsolute);
  if (drive == platform::DriveFolder::kFolder) {
    addReason(line, dosPath, error, reason);
    if (missing && setting[0] == '\0' && dosPath != nullptr &&
        platform::unsetDriveMeaning()[0] != '\0') {
      addWords(line, "; TALLYUP_DRIVE is not set: ");
      addWords(line, platform::unsetDriveMeaning());
    }
  } else {
    addWords(line, "the drive folder TALLYUP_DRIVE=");
    addOutsideText(line, setting);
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
  };
  for (const Words& entry : kWords) {
    if (entry.site.module == site.module && entry.site.check == site.check) return entry.words;
  }
  return "failed at";
}

}  // namespace

void describeFailure(DiagnosticLine& line, const char* what, const char* dosPath,
                     std::uint16_t error) {
  describe(line, what, dosPath, error, nullptr);
}

void noteFailure(const char* what, const char* dosPath, std::uint16_t error) {
  if (failureNoted) return;
  failureNoted = true;
  startDiagnostic(noted);
  describe(noted, what, dosPath, error, nullptr);
}

void noteFailureAtHostPath(const char* what, const char* path, std::uint16_t error) {
  if (failureNoted) return;
  failureNoted = true;
  startDiagnostic(noted);
  describe(noted, what, nullptr, error, nullptr, path);
}

void noteSiteFailure(ErrorSite site, const char* dosPath, std::uint16_t error) {
  if (failureNoted) return;
  failureNoted = true;
  startDiagnostic(noted);
  // A file too large for this host is there all the same: say so.
  const bool tooLarge = site.module == kSiteRecordOpen.module &&
                        site.check == kSiteRecordOpen.check && error == platform::kDosShortRead;
  describe(noted, siteWords(site), dosPath, error,
           tooLarge ? "too large for this host to open" : nullptr);
}

void noteLockWaitGivenUp(const char* dosFolder, std::uint64_t seconds, std::uint16_t error) {
  if (failureNoted) return;
  failureNoted = true;
  startDiagnostic(noted);
  addWords(noted, "gave up waiting for another run on this board (");
  platform::describeHostPath(dosFolder, hostPath);
  addOutsideText(noted, hostPath);
  addWords(noted, ") after ");
  addNumber(noted, seconds);
  addWords(noted, " s (TALLYUP_LOCK_TIMEOUT); nothing written");
  endDiagnostic(noted, error);
}

void writeNotedFailure() {
  if (failureNoted) emitLine(noted, Priority::kFailure);
  failureNoted = false;
}

void warnSkippedFile(const char* what, const char* dosPath, std::uint16_t error) {
  startDiagnostic(warning);
  addWords(warning, "warning: skipped ");
  describe(warning, what, dosPath, error, nullptr);
  emitLine(warning, Priority::kWarning);
}

void sayWaitingForBoard(const char* dosFolder) {
  startDiagnostic(warning);
  addWords(warning, "waiting for another run on this board (");
  platform::describeHostPath(dosFolder, hostPath);
  addOutsideText(warning, hostPath);
  addWords(warning, ")");
  endDiagnostic(warning);
  emitLine(warning, Priority::kWarning);
}

void warnNoBoardLock(const char* dosFolder) {
  startDiagnostic(warning);
  addWords(warning, "warning: no lock can be had on this board (");
  platform::describeHostPath(dosFolder, hostPath);
  addOutsideText(warning, hostPath);
  addWords(warning, "): runs at the same time may overlap");
  endDiagnostic(warning);
  emitLine(warning, Priority::kWarning);
}

void warnNotWholeSeconds(const char* name, const char* value, std::size_t length,
                         std::uint64_t usedSeconds) {
  startDiagnostic(warning);
  addWords(warning, "warning: ");
  addWords(warning, name);
  addWords(warning, "=");
  addOutsideText(warning, value, length);
  addWords(warning, " is not a whole number of seconds: ");
  addNumber(warning, usedSeconds);
  addWords(warning, " used");
  endDiagnostic(warning);
  emitLine(warning, Priority::kWarning);
}

}  // namespace core
