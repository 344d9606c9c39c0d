// tallyup-dosbox: a command interpreter for tallyup's compile step, on Linux
// and (as tallyup-dosbox.exe) on Windows with DOSBox for Windows.
// Called as "tallyup-dosbox /C WORDS..." in a directory of the drive folder,
// it runs the DOS command line WORDS in a fresh, headless DOSBox with the
// drive folder mounted and that directory current, and returns when it ends.
//
// Exit status: 0 the command line ran to its end; 1 it did not (DOSBox could
// not be started, or ended before the command line returned); 2 refused (a
// setting, the arguments or the current directory); 3 ended at the time
// limit; 4 it returned with ERRORLEVEL 1 or above; 5 DOS could not run a
// command of it ("Illegal command", "File not found", "Bad command or file
// name" on its screen). Ended by a signal whose default ends a
// process (on Windows by a console event), it ends DOSBox, removes its private folder and then
// ends by that signal. Nothing goes to standard output (but the version, asked with --version,
// and the lines of --check, which checks DOSBox, the board's configuration and the compiler
// on DOS's path); standard error gets one line for each failure and for each start-up line of
// the board's configuration that it does not run where that is not the usual (the board's
// own drive, its start-up commands). "del NAME > nul" it does itself.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dosbox_bridge/board_conf.h"
#include "dosbox_bridge/bridge_host.h"
#include "dosbox_bridge/dos_answer.h"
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
constexpr int kCommandNotRun = 5;

// Settings that only start DOSBox faster than its default for a compiler;
// a board's configuration, read after them, may change them.
constexpr char kDefaultSettings[] =
    "[cpu]\n"
    "cycles=fixed 50000\n";

std::string privateFolder;

// During --check, lines go to standard output as the check's own.
bool checking = false;
// The board's configuration as split for the run, for the check to list.
BoardConf boardConf;

// One line for standard error. Every line goes through here, and all of it is
// shown by the rule for outside text: whatever paths, names or configuration
// lines it carries, none reaches the terminal raw (the bridge's own words pass
// the rule unchanged). When standard error is the journal, the line starts
// with its priority (3 a failure, 4 a warning). A reader that takes no more
// costs the line after a short wait, never the run.
void say(int priority, const std::string& message) {
  if (checking) {
    std::printf("%s%s\n", priority == 3 ? "FAILED  " : "warning ", shownOutside(message).c_str());
    return;
  }
  static const bool journal = standardErrorIsJournal();
  std::string line;
  if (journal) {
    line += '<';
    line += static_cast<char>('0' + priority);
    line += '>';
  }
  line += "tallyup-dosbox: ";
  line += shownOutside(message);
  line += '\n';
  writeErrorLine(line);
}

int fail(int status, const std::string& message) {
  say(3, message);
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
    BoardConf board = splitBoardConf(boardText, run->driveLetter, run->driveFolder);
    boardConf = board;
    for (const DroppedLine& dropped : board.dropped) {
      if (!dropped.quiet && !checking) {
        say(4,
            "not run from TALLYUP_DOSBOX_CONF: \"" + dropped.line + "\" (" + dropped.reason + ")");
      }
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

// The screen the command line left, into the log; "" when none was saved.
std::string logScreen(const DosRun& run, int log) {
  std::string saved;
  if (!run.captureScreen || !readWholeFile(privateFolder + "/" + kScreenName, &saved)) return "";
  const std::string screen = screenText(saved);
  appendToLog(log, "tallyup-dosbox: the screen after " + quoted(run) + ":\n" + screen);
  return screen;
}

// Removes the private folder and ends the bridge with `status`, or by a
// signal that came while it cleaned up.
int finish(int status) {
  removePrivateFolder(privateFolder);
  if (int signal = takePendingSignal(); signal != 0) endBySignal(signal);
  return status;
}

// Starts DOSBox on the private folder's files and waits for it.
DosboxOutcome startDosbox(const DosRun& run, const Settings& settings, int log) {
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
  return runDosbox(arguments, privateFolder, log, settings.timeoutSeconds);
}

// Runs DOSBox on the private folder's files and tells how the command line
// ended; a signal to the bridge ends it by that signal.
int runAndJudge(const DosRun& run, const Settings& settings, int log) {
  DosboxOutcome outcome = startDosbox(run, settings, log);

  switch (outcome.end) {
    case DosboxEnd::kNotStarted:
      return finish(
          fail(kNotCompleted, "DOSBox cannot be started to run " + quoted(run) + ": " +
                                  dosboxNotStartedReason(settings.dosboxProgram, outcome.error)));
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
  const std::string screen = logScreen(run, log);
  std::string returned = marker();
  // DOS's answer to a command it cannot run sets no ERRORLEVEL: only the
  // screen tells.
  if (DosAnswer answer = findDosAnswer(screen);
      !answer.line.empty() && returned != kDirectoryNotReached) {
    const std::string what =
        answer.command.empty() ? "a command" : "the command \"" + answer.command + "\"";
    return finish(fail(kCommandNotRun, "DOS could not run " + what + " of " + quoted(run) + " in " +
                                           std::string(1, run.driveLetter) + ":" +
                                           run.dosDirectory + ": it answered \"" + answer.line +
                                           "\" (not there, or not on the PATH your "
                                           "TALLYUP_DOSBOX_CONF sets)"));
  }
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

// One line of the check on standard output.
void checkLine(bool holds, const std::string& text) {
  std::printf("%s%s\n", holds ? "ok      " : "FAILED  ", shownOutside(text).c_str());
}

// A DOSBox run of one of the check's batch files; false, with its line, when
// the batch did not return.
bool runCheckBatch(const DosRun& run, const Settings& settings, const std::string& batch) {
  removeName(privateFolder + "/" + kMarkerName);
  if (!writeWholeFile(privateFolder + "/" + kBatchName, batch)) {
    checkLine(false, "the temporary folder " + privateFolder + " cannot be written");
    return false;
  }
  DosboxOutcome outcome = startDosbox(run, settings, openLog(""));
  if (outcome.end == DosboxEnd::kInterrupted) {
    removePrivateFolder(privateFolder);
    endBySignal(outcome.signal);
  }
  if (outcome.end == DosboxEnd::kNotStarted) {
    checkLine(false, "DOSBox cannot be started: " +
                         dosboxNotStartedReason(settings.dosboxProgram, outcome.error));
    return false;
  }
  const std::string returned = marker();
  if (returned == kDirectoryNotReached) {
    checkLine(false, "DOS cannot change to " + std::string(1, run.driveLetter) + ":" +
                         run.dosDirectory + ", so nothing could run there");
    return false;
  }
  if (returned != kReturnedWell) {
    checkLine(false, outcome.end == DosboxEnd::kTimedOut
                         ? "DOSBox did not end within TALLYUP_DOSBOX_TIMEOUT"
                         : "DOSBox ended before the check's batch file returned");
    return false;
  }
  return true;
}

// tallyup-dosbox --check, run in the compiler's folder: DOSBox startable,
// the board configuration's kept and dropped lines, and qzcomp found on DOS's
// path from there, by DOSBox runs that write only in the private folder.
int checkBridge() {
  checking = true;
  Settings settings = readSettings();
  if (!settings.refusal.empty()) return fail(1, settings.refusal);
  bool holds = settings.dosboxRefusal.empty();
  if (!holds) say(3, settings.dosboxRefusal);
  const std::string dosbox = dosboxFound(settings.dosboxProgram);
  if (dosbox.empty()) {
    return fail(1, "DOSBox cannot be started: " +
                       dosboxNotStartedReason(settings.dosboxProgram, kProgramNotFound));
  }
  checkLine(true, "DOSBox " + dosbox + " can be started");
  DosRun run;
  run.commandLine = "qzcomp";
  if (placeRun(settings, &run) != kGoOn) return 1;
  std::string settingsText;
  if (takeBoardConf(settings, &run, &settingsText) != kGoOn) return 1;
  if (!settings.boardConf.empty()) {
    const std::string conf = "TALLYUP_DOSBOX_CONF=" + settings.boardConf;
    checkLine(true, conf + " read");
    for (const std::string& kept : run.boardLines) {
      checkLine(true, conf + " runs \"" + kept + "\"");
    }
    for (const DroppedLine& dropped : boardConf.dropped) {
      const std::string text =
          conf + " leaves out \"" + dropped.line + "\" (" + dropped.reason + ")";
      if (dropped.quiet) {
        checkLine(true, text + ", as usual");
      } else {
        say(4, text);
      }
    }
  }
  holdSignals();
  if (fillPrivateFolder(&run, settingsText) != kGoOn) return 1;
  if (!runCheckBatch(run, settings, pathBatch(run))) return finish(1);
  std::string pathLine;
  readWholeFile(privateFolder + "/" + kPathName, &pathLine);
  const std::vector<std::string> places = commandPlaces("QZCOMP", pathLine);
  if (!runCheckBatch(run, settings, searchBatch(run, places))) return finish(1);
  std::string found;
  readWholeFile(privateFolder + "/" + kFoundName, &found);
  found = found.substr(0, found.find_first_of("\r\n"));
  const std::string from = std::string(1, run.driveLetter) + ":" + run.dosDirectory;
  if (found.empty() || found == "none") {
    const std::string path = pathLine.substr(0, pathLine.find_first_of("\r\n"));
    checkLine(false, "qzcomp is not in " + from + " nor on DOS's " + path +
                         ": put it there, or add its folder with a path line in the [autoexec] "
                         "of TALLYUP_DOSBOX_CONF");
    return finish(1);
  }
  checkLine(true, "qzcomp is found from " + from + " as " +
                      (found.find('\\') == std::string::npos ? from + "\\" : "") + found);
  return finish(holds ? 0 : 1);
}

int bridge(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("tallyup-dosbox %s\n", kPackageVersion);
    return std::fflush(stdout) == 0 ? kCompleted : kNotCompleted;
  }
  if (argc == 2 && std::string(argv[1]) == "--check") return checkBridge();
  DosRun run;
  if (int status = takeCommandLine(argc, argv, &run); status != kGoOn) return status;
  Settings settings = readSettings();
  if (!settings.refusal.empty()) return fail(kRefused, settings.refusal);
  if (int status = placeRun(settings, &run); status != kGoOn) return status;
  // Before the settings only a DOSBox run needs, so a bad one is said once a
  // compile step, not again for its delete.
  if (std::string name = plainDeleteName(run.commandLine);
      !name.empty() && deleteAsDosboxDoes(name)) {
    return kCompleted;
  }
  if (!settings.dosboxRefusal.empty()) return fail(kRefused, settings.dosboxRefusal);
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
  // Always: DOS's answers are read from it.
  run.captureScreen = true;
  holdSignals();
  if (int status = fillPrivateFolder(&run, settingsText); status != kGoOn) return status;
  return runAndJudge(run, settings, log);
}

}  // namespace

int main(int argc, char** argv) { return bridge(argc, argv); }
