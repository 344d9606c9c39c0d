// The bridge's settings, read from its environment and checked, so that no
// value can add a line to DOSBox's configuration or start-up commands.
#pragma once

#include <string>

namespace dosbox_bridge {

/// What the environment asks for.
struct Settings {
  std::string driveFolder;      ///< TALLYUP_DRIVE made absolute, links resolved ("/" when unset)
  char driveLetter = 'C';       ///< TALLYUP_DOSBOX_DRIVE
  std::string boardConf;        ///< TALLYUP_DOSBOX_CONF ("" for none)
  std::string dosboxProgram;    ///< TALLYUP_DOSBOX_PROGRAM ("" for the host's usual one)
  double timeoutSeconds = 120;  ///< TALLYUP_DOSBOX_TIMEOUT
  std::string logPath;          ///< TALLYUP_DOSBOX_LOG ("" for none)
  std::string refusal;          ///< why the drive folder cannot be used ("" when it can)
  /// Why a setting of the DOSBox run cannot be used, its value shown (""
  /// when all can); the bridge's own delete needs none of them.
  std::string dosboxRefusal;
};

/// Reads the settings from the process's environment.
Settings readSettings();

}  // namespace dosbox_bridge
