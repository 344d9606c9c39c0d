// tallyup-dosbox: a command interpreter for tallyup's compile step, on Linux
// and (as tallyup-dosbox.exe) on Windows with DOSBox for Windows.
// Called as "tallyup-dosbox /C WORDS..." in a directory of the drive folder,
// it runs the DOS command line WORDS in a fresh, headless DOSBox with the
// drive folder mounted and that directory current, and returns when it ends.
//
// Exit status: 0 the command line ran to its end; 1 it did not (DOSBox could
// not be started, or ended before the command line returned); 2 refused (a
// setting, the arguments or the current directory); 3 ended at the time
// limit; 4 it returned with ERRORLEVEL 1 or above. Ended by a signal whose default ends a
// process (on Windows by a console event), it ends DOSBox, removes its private folder and then
// ends by that signal. Nothing goes to standard output (but the version, asked with --version);
// standard error gets one line for each failure and for each start-up line of the board's
// configuration that it does not run. "del NAME > nul" it does itself.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dosbox_bridge/board_conf.h"
#include "dosbox_bridge/bridge_host.h"
#include "dosbox_bridge/dos_directory.h"
#include "dosbox_bridge/dosbox_process.h"
#include "dosbox_bridge/generated_conf.h"
#include "dosbox_bridge/host_text.h"
#include "dosbox_bridge/native_delete.h"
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

// One line for standard error. Every line goes through here, and all of it is
// shown by the rule for outside text: whatever paths, names or configuration
// lines it carries, none reaches the terminal raw (the bridge's own words pass
// the rule unchanged).
void sayLine(const std::string& message) {
  std::fprintf(stderr, "tallyup-dosbox: %s\n", shownOutside(message).c_str());
}

int fail(int status, const std::string& message) {
  sayLine(message);
  removePrivateFolder(privateFolder);
  return status;
}

// The board's configuration is read whole; DOSBox's own reading has no bound.
constexpr std::size_t kLargestBoardConf = 64 * 1024;

std::string seconds(double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%g", value);
  return digits;
}

// What the batch file's marker says ("" when there is none).
std::string marker() {
  std::string contents;
  if (!readWholeFile(privateFolder + "/" + kMarkerName, &contents)) return "";
  return contents.substr(0, contents.find_first_of("\r\n"));
}

// The command line as failure lines and the log name it.
std::string quoted(const DosRun& run) { return "\"" + shownOutside(run.commandLine) + "\""; }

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
  if (settings.driveFolder.size() > kLongestMountedPath) {
    return fail(kRefused, "the drive folder's path is longer than the " +
                              std::to_string(kLongestMountedPath) +
                              " characters DOSBox can mount: " + settings.driveFolder);
  }
  std::string here = currentDirectory();
  if (here.empty()) return fail(kRefused, "the current directory cannot be read");
  DosDirectory directory = dosDirectoryFor(settings.driveFolder, here);
  if (!directory.refusal.empty()) return fail(kRefused, directory.refusal);
  run->dosDirectory = directory.path;
  run->hostDirectory = here;
  if (directory.path.size() > kLongestDosDirectory) {
    return fail(kRefused,
                "DOS cannot reach the current directory: " + std::string(1, run->driveLetter) +
                    ":" + directory.path + " is longer than " +
                    std::to_string(kLongestDosDirectory) + " characters");
  }
  return kGoOn;
}

// DOSBox's settings (the bridge's defaults, then a board's own) and the
// board's kept start-up lines, each line left out named on standard error;
// the private folder's drive letter.
int takeBoardConf(const Settings& settings, DosRun* run, std::string* settingsText) {
  *settingsText = kDefaultSettings;
  std::vector<char> taken;
  if (!settings.boardConf.empty()) {
    const std::string named = "the DOSBox configuration TALLYUP_DOSBOX_CONF=" + settings.boardConf;
    std::string boardText;
    switch (readSmallFile(settings.boardConf, kLargestBoardConf, &boardText)) {
      case SmallFileRead::kRead:
        break;
      case SmallFileRead::kCannotOpen:
        return fail(kRefused, named + " cannot be read");
      case SmallFileRead::kNotRegular:
        return fail(kRefused, named + " is not a regular file");
      case SmallFileRead::kTooLarge:
        return fail(kRefused,
                    named + " is larger than " + std::to_string(kLargestBoardConf / 1024) + " KiB");
    }
    if (boardText.find('\0') != std::string::npos) {
      return fail(kRefused, named + " holds a NUL byte");
    }
    BoardConf board = splitBoardConf(boardText, run->driveLetter);
    for (const DroppedLine& dropped : board.dropped) {
      sayLine("not run from TALLYUP_DOSBOX_CONF: \"" + dropped.line + "\" (" + dropped.reason +
              ")");
    }
    *settingsText += board.settings;
    run->boardLines = board.startLines;
    taken = board.mountedLetters;
  }
  run->privateLetter = freeLetter(run->driveLetter, taken);
  if (run->privateLetter == 0) return fail(kRefused, "no drive letter is left for the bridge");
  // Both measured before anything is made, with a stand-in of the private
  // folder's path as long as the real one.
  run->privateFolder = std::string(privateFolderPathLength(), 'x');
  if (run->privateFolder.size() > kLongestMountedPath) {
    return fail(kRefused, "the temporary folder's path below TMPDIR=" + temporaryRoot() +
                              " would be longer than the " + std::to_string(kLongestMountedPath) +
                              " characters DOSBox can mount");
  }
  if (std::size_t bytes = startUpBytes(*run); bytes > kStartUpRoom) {
    return fail(kRefused,
                "the start-up lines kept from TALLYUP_DOSBOX_CONF take " + std::to_string(bytes) +
                    " bytes of DOSBox's start-up batch, more than " + std::to_string(kStartUpRoom));
  }
  return kGoOn;
}

// Why DOSBox cannot be handed a folder (dosboxPath).
constexpr char kNoDosboxPath[] =
    ": a letter of its path has no place in the ANSI code page DOSBox reads paths in, and it "
    "has no short name";

// The private folder with the two configuration files and the batch file;
// from here on the run names both folders as DOSBox opens them.
int fillPrivateFolder(DosRun* run, const std::string& settingsText) {
  const std::string driveFolder = run->driveFolder;
  run->driveFolder = dosboxPath(driveFolder);
  if (run->driveFolder.empty()) {
    return fail(kRefused, "DOSBox cannot open the drive folder " + driveFolder + kNoDosboxPath);
  }
  privateFolder = makePrivateFolder();
  if (privateFolder.empty()) return fail(kNotCompleted, "no temporary folder can be made");
  run->privateFolder = dosboxPath(privateFolder);
  if (run->privateFolder.empty()) {
    return fail(kNotCompleted,
                "DOSBox cannot open the temporary folder " + privateFolder + kNoDosboxPath);
  }
  if (!writeWholeFile(privateFolder + "/settings.conf", settingsText) ||
      !writeWholeFile(privateFolder + "/bridge.conf", dosboxText(bridgeConf(*run))) ||
      !writeWholeFile(privateFolder + "/" + kBatchName, runBatch(*run)) ||
      !writeWholeFile(privateFolder + "/" + kPlaceProgramName,
                      placeProgram(run->driveLetter, run->dosDirectory)) ||
      (run->captureScreen && !writeWholeFile(privateFolder + "/" + kScreenProgramName,
                                             screenProgram(run->privateLetter)))) {
    return fail(kNotCompleted, "the temporary folder " + privateFolder + " cannot be written");
  }
  return kGoOn;
}

// The screen the command line left, into the log.
void logScreen(const DosRun& run, int log) {
  std::string saved;
  if (!run.captureScreen || !readWholeFile(privateFolder + "/" + kScreenName, &saved)) return;
  appendToLog(log, "tallyup-dosbox: the screen after " + quoted(run) + ":\n" + screenText(saved));
}

// Removes the private folder and ends the bridge with `status`, or by a
// signal that came while it cleaned up.
int finish(int status) {
  removePrivateFolder(privateFolder);
  if (int signal = takePendingSignal(); signal != 0) endBySignal(signal);
  return status;
}

// Runs DOSBox on the private folder's files and tells how the command line
// ended; a signal to the bridge ends it by that signal.
int runAndJudge(const DosRun& run, const Settings& settings, int log) {
  // Headless and silent, and nothing written to the caller's home; none of
  // DOSBox's own DOSBOX_* variables, which would add settings and start-up
  // lines after the bridge's.
  removeVariablesStartingWith("DOSBOX_");
  setVariable("SDL_VIDEODRIVER", "dummy");
  setVariable("SDL_AUDIODRIVER", "dummy");
  setVariable("HOME", run.privateFolder);
  setVariable("TMPDIR", run.privateFolder);
  const std::string program = dosboxProgram(settings.dosboxProgram);
  std::vector<std::string> arguments = {program, "-conf", run.privateFolder + "/settings.conf",
                                        "-conf", run.privateFolder + "/bridge.conf"};
  for (const std::string& command : startCommands(run)) {
    arguments.push_back("-c");
    arguments.push_back(command);
  }
  DosboxOutcome outcome = runDosbox(arguments, privateFolder, log, settings.timeoutSeconds);

  switch (outcome.end) {
    case DosboxEnd::kNotStarted:
      return finish(fail(kNotCompleted, program + " cannot be started to run " + quoted(run)));
    case DosboxEnd::kTimedOut:
      return finish(fail(kTimedOut, "DOSBox was ended at the time limit of " +
                                        seconds(settings.timeoutSeconds) + " seconds while " +
                                        quoted(run) + " ran"));
    case DosboxEnd::kInterrupted:
      removePrivateFolder(privateFolder);
      endBySignal(outcome.signal);
    case DosboxEnd::kExited:
      break;
  }
  logScreen(run, log);
  std::string returned = marker();
  if (returned.rfind(kReturnedWithErrorlevel, 0) == 0) {
    return finish(
        fail(kErrorlevel, quoted(run) + " ended with ERRORLEVEL" +
                              returned.substr(std::string(kReturnedWithErrorlevel).size())));
  }
  if (returned == kDirectoryNotReached) {
    return finish(fail(kRefused, "DOS could not change to " + std::string(1, run.driveLetter) +
                                     ":" + run.dosDirectory + ", so " + quoted(run) +
                                     " did not run"));
  }
  if (returned != kReturnedWell) {
    return finish(fail(kNotCompleted, "DOSBox ended before " + quoted(run) + " returned"));
  }
  return finish(kCompleted);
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
  if (std::string name = plainDeleteName(run.commandLine);
      !name.empty() && deleteAsDosboxDoes(run.hostDirectory, name)) {
    return kCompleted;
  }
  if (std::string twin = commandCaseTwin(run.hostDirectory, run.commandLine); !twin.empty()) {
    return fail(kRefused, "DOS cannot tell which file " + quoted(run) + " runs: " + twin +
                              " has a twin differing only in case beside it");
  }
  std::string settingsText;
  if (int status = takeBoardConf(settings, &run, &settingsText); status != kGoOn) return status;

  int log = openLog(settings.logPath);
  if (log == -2) {
    return fail(kRefused,
                "the log TALLYUP_DOSBOX_LOG=" + settings.logPath + " is not a regular file");
  }
  if (log < 0) {
    return fail(kRefused, "the log TALLYUP_DOSBOX_LOG=" + settings.logPath + " cannot be opened");
  }
  run.captureScreen = !settings.logPath.empty();
  holdSignals();
  if (int status = fillPrivateFolder(&run, settingsText); status != kGoOn) return status;
  return runAndJudge(run, settings, log);
}

}  // namespace

int main(int argc, char** argv) { return bridge(argc, argv); }
