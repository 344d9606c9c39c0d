#include "dosbox_bridge/generated_conf.h"

#include <algorithm>

#include "dosbox_bridge/host_text.h"
#include "text/ascii_case.h"
#include "text/cp437.h"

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
  const std::string marker = std::string("> ") + run.privateLetter + ":\\" + kMarkerName + "\r\n";
  std::string batch = "@echo off\r\n";
  batch += std::string(1, run.driveLetter) + ":\r\n";
  batch += "cd " + run.dosDirectory + "\r\n";
  // A cd that failed leaves another directory current: nothing may run there.
  batch += std::string(1, run.privateLetter) + ":\\" + kPlaceProgramName + "\r\n";
  batch += "if errorlevel 1 goto nocd\r\n";
  if (run.captureScreen) batch += "cls\r\n";
  batch += "call " + withPercentDoubled(run.commandLine) + "\r\n";
  // Gotos, since "if ... > file" would create the file even when false.
  batch += "if errorlevel 1 goto failed\r\n";
  batch += "echo " + std::string(kReturnedWell) + marker;
  batch += "goto end\r\n";
  batch += ":failed\r\n";
  for (int level = 255; level >= 1; --level) {
    batch += "if errorlevel " + std::to_string(level) + " goto e" + std::to_string(level) + "\r\n";
  }
  for (int level = 255; level >= 1; --level) {
    batch += ":e" + std::to_string(level) + "\r\n";
    batch += "echo " + std::string(kReturnedWithErrorlevel) + " " + std::to_string(level) + marker;
    batch += "goto end\r\n";
  }
  batch += ":nocd\r\n";
  batch += "echo " + std::string(kDirectoryNotReached) + marker;
  batch += ":end\r\n";
  if (run.captureScreen)
    batch += std::string(1, run.privateLetter) + ":\\" + kScreenProgramName + "\r\n";
  return batch;
}

std::vector<std::string> startCommands(const DosRun& run) {
  return {std::string("call ") + run.privateLetter + ":\\" + kBatchName, "exit"};
}

std::size_t startUpBytes(const DosRun& run) {
  // The section's lines are joined by LF into one entry; every entry of the
  // start-up batch then takes its length and CR LF, and the batch one byte
  // more for its end.
  std::string conf = bridgeConf(run);
  std::size_t section = conf.size() - (conf.find("[autoexec]\n") + 11);
  std::size_t bytes = section + 2 + 1;
  for (const std::string& command : startCommands(run)) bytes += command.size() + 2;
  return bytes;
}

std::string placeProgram(char driveLetter, const std::string& dosDirectory) {
  static const unsigned char kCode[] = {
      0xB4, 0x19,        // 100 mov ah,19h: the current drive, 0 for A:
      0xCD, 0x21,        // 102 int 21h
      0x3C, 0x00,        // 104 cmp al,drive (set below)
      0x75, 0x22,        // 106 jne 12Ah
      0xB4, 0x47,        // 108 mov ah,47h: the current directory
      0x30, 0xD2,        // 10A xor dl,dl: of the current drive
      0xBE, 0x00, 0x00,  // 10C mov si,buffer (set below)
      0xCD, 0x21,        // 10F int 21h
      0x72, 0x17,        // 111 jc 12Ah
      0xBE, 0x00, 0x00,  // 113 mov si,buffer (set below)
      0xBF, 0x2F, 0x01,  // 116 mov di,012Fh: the expected directory
      0x8A, 0x04,        // 119 mov al,[si]
      0x3A, 0x05,        // 11B cmp al,[di]
      0x75, 0x0B,        // 11D jne 12Ah
      0x46,              // 11F inc si
      0x47,              // 120 inc di
      0x84, 0xC0,        // 121 test al,al
      0x75, 0xF4,        // 123 jnz 119h
      0xB8, 0x00, 0x4C,  // 125 mov ax,4C00h: the same
      0xCD, 0x21,        // 128 int 21h
      0xB8, 0x01, 0x4C,  // 12A mov ax,4C01h: not the same
      0xCD, 0x21,        // 12D int 21h
  };
  std::string program(reinterpret_cast<const char*>(kCode), sizeof kCode);
  program[0x05] = static_cast<char>(text::asciiUpper(driveLetter) - 'A');
  // DOS gives the directory without its leading backslash.
  program += dosDirectory.substr(1);
  program += '\0';
  // The 64-byte buffer follows the program in its segment.
  const std::size_t buffer = 0x100 + program.size();
  for (std::size_t at : {std::size_t{0x0D}, std::size_t{0x14}}) {
    program[at] = static_cast<char>(buffer & 0xFF);
    program[at + 1] = static_cast<char>(buffer >> 8);
  }
  return program;
}

std::string screenProgram(char privateLetter) {
  static const unsigned char kCode[] = {
      0xB4, 0x3C,        // mov ah,3Ch: create
      0x31, 0xC9,        // xor cx,cx: no attributes
      0xBA, 0x24, 0x01,  // mov dx,0124h: the name below
      0xCD, 0x21,        // int 21h
      0x72, 0x14,        // jc done
      0x89, 0xC3,        // mov bx,ax: the handle
      0xB8, 0x00, 0xB8,  // mov ax,0B800h: the text screen
      0x8E, 0xD8,        // mov ds,ax
      0x31, 0xD2,        // xor dx,dx
      0xB9, 0xA0, 0x0F,  // mov cx,4000: 80 x 25 cells of two bytes
      0xB4, 0x40,        // mov ah,40h: write
      0xCD, 0x21,        // int 21h
      0xB4, 0x3E,        // mov ah,3Eh: close
      0xCD, 0x21,        // int 21h
      0xB8, 0x00, 0x4C,  // done: mov ax,4C00h: exit
      0xCD, 0x21,        // int 21h
  };
  std::string program(reinterpret_cast<const char*>(kCode), sizeof kCode);
  program += std::string(1, privateLetter) + ":\\" + kScreenName;
  program += '\0';
  return program;
}

std::string screenText(const std::string& saved) {
  constexpr std::size_t kColumns = 80, kRows = 25;
  std::string screen, pendingRows;
  for (std::size_t row = 0; row < kRows; ++row) {
    std::string line;
    std::size_t kept = 0;  // the line's length without its trailing blanks
    for (std::size_t column = 0; column < kColumns; ++column) {
      std::size_t at = (row * kColumns + column) * 2;
      unsigned char c = at < saved.size() ? static_cast<unsigned char>(saved[at]) : ' ';
      if (c == 0) c = ' ';
      char glyph[text::kGlyphRoom];
      line.append(glyph, text::cp437Utf8(c, glyph));
      if (c != ' ') kept = line.size();
    }
    line.resize(kept);
    if (line.empty()) {
      pendingRows += "\n";
      continue;
    }
    screen += pendingRows + line + "\n";
    pendingRows.clear();
  }
  return screen;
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
