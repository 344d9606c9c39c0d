#include "dosbox_bridge/generated_conf.h"

#include <algorithm>

#include "dosbox_bridge/host_text.h"

namespace dosbox_bridge {

std::string bridgeConf(const DosRun& run) {
  std::string conf =
      "[sdl]\n"
      "fullscreen=false\n"
      "output=surface\n"
      "waitonerror=false\n"
      "priority=normal,normal\n"
      "[mixer]\n"
      "nosound=true\n"
      "[midi]\n"
      "mpu401=none\n"
      "mididevice=none\n"
      "[sblaster]\n"
      "sbtype=none\n"
      "[gus]\n"
      "gus=false\n"
      "[speaker]\n"
      "pcspeaker=false\n"
      "tandy=off\n"
      "[joystick]\n"
      "joysticktype=none\n"
      "[serial]\n"
      "serial1=disabled\n"
      "serial2=disabled\n"
      "serial3=disabled\n"
      "serial4=disabled\n"
      "[ipx]\n"
      "ipx=false\n"
      "[autoexec]\n";
  conf += std::string("mount ") + run.driveLetter + " \"" + run.driveFolder + "\"\n";
  conf += std::string("mount ") + run.privateLetter + " \"" + run.privateFolder + "\"\n";
  for (const auto& line : run.boardLines) conf += line + "\n";
  return conf;
}

std::string runBatch(const DosRun& run) {
  std::string batch = "@echo off\r\n";
  batch += std::string(1, run.driveLetter) + ":\r\n";
  batch += "cd " + run.dosDirectory + "\r\n";
  batch += "call " + withPercentDoubled(run.commandLine) + "\r\n";
  // A goto, since "if ... > file" would create the file even when false.
  std::string marker = std::string("> ") + run.privateLetter + ":\\" + kMarkerName + "\r\n";
  batch += "if errorlevel 1 goto failed\r\n";
  batch += "echo " + std::string(kReturnedWell) + marker;
  batch += "goto end\r\n";
  batch += ":failed\r\n";
  batch += "echo " + std::string(kReturnedWithErrorlevel) + marker;
  batch += ":end\r\n";
  return batch;
}

char freeLetter(char driveLetter, const std::vector<char>& taken) {
  for (char letter = 'Y'; letter >= 'D'; --letter) {
    if (letter != driveLetter && std::find(taken.begin(), taken.end(), letter) == taken.end()) {
      return letter;
    }
  }
  return 0;
}

}  // namespace dosbox_bridge
