// tallyup-dosbox: a command interpreter for tallyup's compile step on Linux.
// Called as "tallyup-dosbox /C WORDS..." in a directory of the drive folder,
// it runs the DOS command line WORDS in a fresh, headless DOSBox with the
// drive folder mounted and that directory current, and returns when it ends.
//
// Exit status: 0 the command line ran to its end; 1 it did not (DOSBox could
// not be started, or ended before the command line returned); 2 refused (a
// setting, the arguments or the current directory); 3 ended at the time
// limit; 4 it returned with ERRORLEVEL 1 or above. Ended by SIGINT, SIGTERM or SIGHUP, it ends
// DOSBox and then itself by that signal. Nothing goes to standard output (but the version, asked
// with --version); standard error gets one line for each failure.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dosbox_bridge/board_conf.h"
#include "dosbox_bridge/bridge_host.h"
#include "dosbox_bridge/dos_directory.h"
#include "dosbox_bridge/dosbox_process.h"
#include "dosbox_bridge/generated_conf.h"
#include "dosbox_bridge/host_text.h"
#include "dosbox_bridge/private_folder.h"
#include "dosbox_bridge/settings.h"
#include "version.h"

namespace {

using namespace dosbox_bridge;

constexpr int kCompleted = 0;
constexpr int kNotCompleted = 1;
constexpr int kRefused = 2;
constexpr int kTimedOut = 3;
constexpr int kErrorlevel = 4;

// Settings that only start DOSBox faster than its default for a compiler;
// a board's configuration, read after them, may change them.
constexpr char kDefaultSettings[] =
    "[cpu]\n"
    "cycles=fixed 50000\n";

std::string privateFolder;

int fail(int status, const std::string& message) {
  std::fprintf(stderr, "tallyup-dosbox: %s\n", message.c_str());
  removePrivateFolder(privateFolder);
  return status;
}

bool readWhole(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return !in.bad();
}

bool writeWhole(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// What the batch file's marker says ("" when there is none).
std::string marker() {
  std::string text;
  if (!readWhole(privateFolder + "/" + kMarkerName, &text)) return "";
  return text.substr(0, text.find_first_of("\r\n"));
}

// What a step returns when the bridge goes on.
constexpr int kGoOn = -1;

// The DOS command line: the words after "/C", joined by blanks.
int takeCommandLine(int argc, char** argv, DosRun* run) {
  if (argc < 3 || (std::string(argv[1]) != "/C" && std::string(argv[1]) != "/c")) {
    return fail(kRefused, "usage: tallyup-dosbox /C DOS-COMMAND-LINE");
  }
  for (int i = 2; i < argc; ++i) {
    if (i > 2) run->commandLine += ' ';
    run->commandLine += argv[i];
  }
  if (!isOneLine(run->commandLine)) {
    return fail(kRefused, "the DOS command line holds a control character");
  }
  return kGoOn;
}

// The drive and the DOS directory that matches the current one.
int placeRun(const Settings& settings, DosRun* run) {
  run->driveLetter = settings.driveLetter;
  run->driveFolder = settings.driveFolder;
  std::string here = currentDirectory();
  if (here.empty()) return fail(kRefused, "the current directory cannot be read");
  DosDirectory directory = dosDirectoryFor(settings.driveFolder, here);
  if (!directory.refusal.empty()) return fail(kRefused, directory.refusal);
  run->dosDirectory = directory.path;
  return kGoOn;
}

// DOSBox's settings (the bridge's defaults, then a board's own) and the
// board's kept start-up lines; the private folder's drive letter.
int takeBoardConf(const Settings& settings, DosRun* run, std::string* settingsText) {
  *settingsText = kDefaultSettings;
  std::vector<char> taken;
  if (!settings.boardConf.empty()) {
    std::string boardText;
    if (!readWhole(settings.boardConf, &boardText)) {
      return fail(kRefused, "the DOSBox configuration TALLYUP_DOSBOX_CONF=" + settings.boardConf +
                                " cannot be read");
    }
    BoardConf board = splitBoardConf(boardText, run->driveLetter);
    *settingsText += board.settings;
    run->boardLines = board.startLines;
    taken = board.mountedLetters;
  }
  run->privateLetter = freeLetter(run->driveLetter, taken);
  if (run->privateLetter == 0) return fail(kRefused, "no drive letter is left for the bridge");
  return kGoOn;
}

// The private folder with the two configuration files and the batch file.
int fillPrivateFolder(DosRun* run, const std::string& settingsText) {
  privateFolder = makePrivateFolder();
  if (privateFolder.empty()) return fail(kNotCompleted, "no temporary folder can be made");
  run->privateFolder = privateFolder;
  if (!writeWhole(privateFolder + "/settings.conf", settingsText) ||
      !writeWhole(privateFolder + "/bridge.conf", bridgeConf(*run)) ||
      !writeWhole(privateFolder + "/" + kBatchName, runBatch(*run))) {
    return fail(kNotCompleted, "the temporary folder " + privateFolder + " cannot be written");
  }
  return kGoOn;
}

// Runs DOSBox on the private folder's files and tells how the command line
// ended; a signal to the bridge ends it by that signal.
int runAndJudge(const DosRun& run, const Settings& settings, int log) {
  // Headless and silent, and nothing written to the caller's home.
  setVariable("SDL_VIDEODRIVER", "dummy");
  setVariable("SDL_AUDIODRIVER", "dummy");
  setVariable("HOME", privateFolder);
  setVariable("TMPDIR", privateFolder);
  std::string call = std::string("call ") + run.privateLetter + ":\\" + kBatchName;
  DosboxOutcome outcome = runDosbox({"dosbox", "-conf", privateFolder + "/settings.conf", "-conf",
                                     privateFolder + "/bridge.conf", "-c", call, "-c", "exit"},
                                    privateFolder, log, settings.timeoutSeconds);

  switch (outcome.end) {
    case DosboxEnd::kNotStarted:
      return fail(kNotCompleted, "dosbox cannot be started");
    case DosboxEnd::kTimedOut:
      return fail(kTimedOut, "DOSBox was ended at the time limit of " +
                                 seconds(settings.timeoutSeconds) + " seconds");
    case DosboxEnd::kInterrupted:
      removePrivateFolder(privateFolder);
      endBySignal(outcome.signal);
    case DosboxEnd::kExited:
      break;
  }
  std::string returned = marker();
  if (returned == kReturnedWithErrorlevel) {
    return fail(kErrorlevel, "the DOS command line ended with ERRORLEVEL 1 or above");
  }
  if (returned != kReturnedWell) {
    return fail(kNotCompleted, "DOSBox ended before the DOS command line returned");
  }
  removePrivateFolder(privateFolder);
  return kCompleted;
}

int bridge(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("tallyup-dosbox %s\n", kPackageVersion);
    return std::fflush(stdout) == 0 ? kCompleted : kNotCompleted;
  }
  DosRun run;
  if (int status = takeCommandLine(argc, argv, &run); status != kGoOn) return status;
  Settings settings = readSettings();
  if (!settings.refusal.empty()) return fail(kRefused, settings.refusal);
  if (int status = placeRun(settings, &run); status != kGoOn) return status;
  std::string settingsText;
  if (int status = takeBoardConf(settings, &run, &settingsText); status != kGoOn) return status;

  int log = openLog(settings.logPath);
  if (log < 0) {
    return fail(kRefused, "the log TALLYUP_DOSBOX_LOG=" + settings.logPath + " cannot be opened");
  }
  holdSignals();
  if (int status = fillPrivateFolder(&run, settingsText); status != kGoOn) return status;
  return runAndJudge(run, settings, log);
}

}  // namespace

int main(int argc, char** argv) { return bridge(argc, argv); }
