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
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dosbox_bridge/board_conf.h"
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

int bridge(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("tallyup-dosbox %s\n", kPackageVersion);
    return std::fflush(stdout) == 0 ? kCompleted : kNotCompleted;
  }
  if (argc < 3 || (std::string(argv[1]) != "/C" && std::string(argv[1]) != "/c")) {
    return fail(kRefused, "usage: tallyup-dosbox /C DOS-COMMAND-LINE");
  }
  DosRun run;
  for (int i = 2; i < argc; ++i) {
    if (i > 2) run.commandLine += ' ';
    run.commandLine += argv[i];
  }
  if (!isOneLine(run.commandLine)) {
    return fail(kRefused, "the DOS command line holds a control character");
  }

  Settings settings = readSettings();
  if (!settings.refusal.empty()) return fail(kRefused, settings.refusal);
  run.driveLetter = settings.driveLetter;
  run.driveFolder = settings.driveFolder;

  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr) {
    return fail(kRefused, "the current directory cannot be read");
  }
  DosDirectory directory = dosDirectoryFor(settings.driveFolder, here);
  if (!directory.refusal.empty()) return fail(kRefused, directory.refusal);
  run.dosDirectory = directory.path;

  std::string settingsText = kDefaultSettings;
  std::vector<char> taken;
  if (!settings.boardConf.empty()) {
    std::string boardText;
    if (!readWhole(settings.boardConf, &boardText)) {
      return fail(kRefused, "the DOSBox configuration TALLYUP_DOSBOX_CONF=" + settings.boardConf +
                                " cannot be read");
    }
    BoardConf board = splitBoardConf(boardText, run.driveLetter);
    settingsText += board.settings;
    run.boardLines = board.startLines;
    taken = board.mountedLetters;
  }
  run.privateLetter = freeLetter(run.driveLetter, taken);
  if (run.privateLetter == 0) return fail(kRefused, "no drive letter is left for the bridge");

  int log = open(settings.logPath.empty() ? "/dev/null" : settings.logPath.c_str(),
                 O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (log < 0) {
    return fail(kRefused, "the log TALLYUP_DOSBOX_LOG=" + settings.logPath + " cannot be opened");
  }

  holdSignals();
  privateFolder = makePrivateFolder();
  if (privateFolder.empty()) return fail(kNotCompleted, "no temporary folder can be made");
  run.privateFolder = privateFolder;
  std::string settingsConf = privateFolder + "/settings.conf";
  std::string bridgeConfPath = privateFolder + "/bridge.conf";
  if (!writeWhole(settingsConf, settingsText) || !writeWhole(bridgeConfPath, bridgeConf(run)) ||
      !writeWhole(privateFolder + "/" + kBatchName, runBatch(run))) {
    return fail(kNotCompleted, "the temporary folder " + privateFolder + " cannot be written");
  }

  // Headless and silent, and nothing written to the caller's home.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("HOME", privateFolder.c_str(), 1);
  setenv("TMPDIR", privateFolder.c_str(), 1);
  std::string call = std::string("call ") + run.privateLetter + ":\\" + kBatchName;
  DosboxOutcome outcome = runDosbox(
      {"dosbox", "-conf", settingsConf, "-conf", bridgeConfPath, "-c", call, "-c", "exit"},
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

}  // namespace

int main(int argc, char** argv) { return bridge(argc, argv); }
