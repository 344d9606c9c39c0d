/*
 * Reads the bridge's environment variables in a fixed order, the drive folder first, into one
 * Settings value. The first value that fails its check sets `refusal` and ends the reading, so
 * later fields keep their defaults. An unset or empty optional variable is no failure.
 */
#include "dosbox_bridge/settings.h"

#include <cmath>
#include <cstdlib>

#include "dosbox_bridge/bridge_host.h"
#include "dosbox_bridge/drive_letter.h"
#include "dosbox_bridge/host_text.h"

namespace dosbox_bridge {
namespace {

// The drive letter of "D" or "d:", or 0 for anything else. Z: is DOSBox's own.
char letterOf(const std::string& word) {
  const char letter = driveLetterNamed(word);
  return letter != 'Z' ? letter : 0;
}

}  // namespace

Settings readSettings() {
  Settings settings;
  std::string drive;
  if (!findDriveFolder(&drive, &settings.driveFolder)) {
    settings.refusal = "the drive folder TALLYUP_DRIVE=" + drive + " cannot be found";
    return settings;
  }
  // Checked after links are resolved: a plain setting can still lead to a folder whose real path
  // holds such a character.
  if (!isPlainHostPath(settings.driveFolder)) {
    settings.refusal =
        "DOSBox cannot mount the drive folder: its path holds a control "
        "character or one of \" < > | %";
    return settings;
  }

  std::string letter = environmentVariable("TALLYUP_DOSBOX_DRIVE");
  if (!letter.empty()) {
    settings.driveLetter = letterOf(letter);
    if (settings.driveLetter == 0) {
      settings.refusal = "TALLYUP_DOSBOX_DRIVE must be one drive letter from A to Y";
      return settings;
    }
  }

  settings.boardConf = environmentVariable("TALLYUP_DOSBOX_CONF");
  settings.dosboxProgram = environmentVariable("TALLYUP_DOSBOX_PROGRAM");

  std::string timeout = environmentVariable("TALLYUP_DOSBOX_TIMEOUT");
  if (!timeout.empty()) {
    char* end = nullptr;
    double seconds = std::strtod(timeout.c_str(), &end);
    // "30s" fails on the text left at `end`; "nan" would pass both comparisons, so isfinite must
    // catch it. The upper bound keeps runDosbox's milliseconds at 1e9 or less.
    if (*end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 1e6) {
      settings.refusal = "TALLYUP_DOSBOX_TIMEOUT must be a number of seconds above 0";
      return settings;
    }
    settings.timeoutSeconds = seconds;
  }

  settings.logPath = environmentVariable("TALLYUP_DOSBOX_LOG");
  return settings;
}

}  // namespace dosbox_bridge
