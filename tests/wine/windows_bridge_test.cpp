// tallyup-dosbox.exe under wine, against the build host's real DOSBox: the
// stand-in DOSBox.exe beside the bridge starts it through a script, and a tiny
// real DOS program stands in for the compiler and writes down its command
// tail. The board is the folder \BBS\DRIVE_C of drive T:, named by
// TALLYUP_DRIVE.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "dosbox/dosbox_board.h"
#include "support/dos_programs.h"
#include "support/expected_bulletins.h"
#include "support/temp_drive.h"
#include "wine/wine_prefix.h"

namespace {

using testing_support::exists;
using testing_support::readFile;
using testing_support::RunResult;
using testing_support::TempDrive;
using testing_support::WinePrefix;

const char kDriveSetting[] = "TALLYUP_DRIVE=T:\\BBS\\DRIVE_C";

class WindowsBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wine().ready()) << wine().problem();
    wine().mapDrive('t', outer.path());
    fixture::Board b;
    b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}}}};
    b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}};
    fixture::writeBoard(board(), b);
    std::ofstream(onBoard("vandor/qzdraw/qzcomp.com"), std::ios::binary)
        << testing_support::tailWriterCom("\\QZTAIL.TXT");
    std::ofstream(onBoard("vandor/qzdraw/hang.com"), std::ios::binary)
        << testing_support::keyWaitCom();
    // What earlier runs that were killed left is not this test's.
    for (const auto& name : leftTemporaries()) {
      std::filesystem::remove_all(wine().temporaryFolder() + "/" + name);
    }
  }

  static const WinePrefix& wine() { return WinePrefix::shared(); }
  std::string board() const { return outer.at("BBS/DRIVE_C"); }
  std::string onBoard(const std::string& relative) const { return board() + "/" + relative; }

  /// Runs a Windows bridge in the board's \vandor\qzdraw.
  RunResult runBridge(const char* bridge, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& more = {},
                      std::atomic<int>* started = nullptr) const {
    std::vector<std::string> environment = {kDriveSetting, "TALLYUP_DOSBOX_LOG=T:\\dosbox.log"};
    environment.insert(environment.end(), more.begin(), more.end());
    return wine().runWindows(bridge, arguments, onBoard("vandor/qzdraw"), environment, 120,
                             started);
  }

  /// What the bridges and the stand-in left in the Windows temporary folder.
  std::vector<std::string> leftTemporaries() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(wine().temporaryFolder(), error)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("tallyup-dosbox.", 0) == 0 || name.rfind("dosbox-stand-in-", 0) == 0) {
        names.push_back(name);
      }
    }
    return names;
  }

  /// The host's DOSBox processes started on this prefix's files.
  int dosboxesRunning() const { return testing_support::dosboxProcessesUsing(wine().path()); }

  /// Waits up to `seconds` for every DOSBox and every temporary to be gone
  /// (the stand-in's script notices its stand-in gone within two seconds).
  bool allGoneWithin(int seconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (dosboxesRunning() != 0 || !leftTemporaries().empty()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
  }

  TempDrive outer;
};

// tallyup.exe with TALLYUP_DRIVE naming a folder, drive C: current, and
// COMSPEC naming the bridge: the compiler ran in DOSBox on the board's drive,
// the batch file is gone, the bulletins are whole and nothing is left.
TEST_F(WindowsBridge, TallyupCompilesTheScriptThroughDosbox) {
  // Wine sets ComSpec from its registry over the environment it is given, so
  // cmd.exe sets it for tallyup.exe.
  auto result = wine().runWindows("cmd",
                                  {"/c", std::string("set ComSpec=") + WinePrefix::bridgePath() +
                                             "&&" + WinePrefix::programPath()},
                                  wine().path() + "/drive_c",
                                  {kDriveSetting, "TALLYUP_DOSBOX_LOG=T:\\dosbox.log"}, 120);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(readFile(onBoard("QZTAIL.TXT")), testing_support::kCompilerTail)
      << readFile(outer.at("dosbox.log"));
  EXPECT_FALSE(exists(onBoard("vandor/qzdraw/tallyup.bat")));
  EXPECT_EQ(readFile(onBoard("vandor/english/graphics/tallyup.asc")),
            testing_support::expectedAsciiBulletin(
                {"Alice Ames", "Alice Ames", "Alice Ames", "ONE.ZIP", 1, 100, " bytes", 3, 0}));
  EXPECT_TRUE(allGoneWithin(0));
}

// A profile named with an accent: TMP, TEMP, the DOSBox log and the drive
// folder all below a folder whose name has a letter outside ASCII, one in
// the ANSI code page (1252 under wine: DOSBox for Windows is handed the path
// in it) and one outside it (DOSBox is handed the short name). tallyup.exe
// compiles through tallyup-dosbox.exe, and the temporary folder is left
// empty.
TEST_F(WindowsBridge, CompilesBelowAFolderNamedWithAnAccent) {
  for (const char* folder : {"tmp_\u00e9", "tmp_\u0436"}) {
    SCOPED_TRACE(folder);
    const std::string profile = outer.at(folder);
    const std::string drive = profile + "/DRIVE_C", temporaries = profile + "/Temp";
    std::filesystem::create_directories(temporaries);
    fixture::Board b;
    b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}}}};
    b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}};
    fixture::writeBoard(drive, b);
    std::ofstream(drive + "/vandor/qzdraw/qzcomp.com", std::ios::binary)
        << testing_support::tailWriterCom("\\QZTAIL.TXT");
    const std::string windows = std::string("T:\\") + folder;
    // Wine sets TMP, TEMP and ComSpec from its registry over the environment
    // it is given: cmd.exe sets them for tallyup.exe. Wine reads the Linux
    // side's names in UTF-8.
    auto result = wine().runWindows("cmd",
                                    {"/c", "set TMP=" + windows + "\\Temp&&set TEMP=" + windows +
                                               "\\Temp&&set ComSpec=" + WinePrefix::bridgePath() +
                                               "&&" + WinePrefix::programPath()},
                                    wine().path() + "/drive_c",
                                    {"LANG=C.UTF-8", "TALLYUP_DRIVE=" + windows + "\\DRIVE_C",
                                     "TALLYUP_DOSBOX_LOG=" + windows + "\\dosbox.log"},
                                    120);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << "standard output: " << result.standardOutput;
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(readFile(drive + "/QZTAIL.TXT"), testing_support::kCompilerTail)
        << readFile(profile + "/dosbox.log");
    EXPECT_TRUE(exists(profile + "/dosbox.log"));
    EXPECT_FALSE(exists(drive + "/vandor/qzdraw/tallyup.bat"));
    EXPECT_EQ(readFile(drive + "/vandor/english/graphics/tallyup.asc"),
              testing_support::expectedAsciiBulletin(
                  {"Alice Ames", "Alice Ames", "Alice Ames", "ONE.ZIP", 1, 100, " bytes", 3, 0}));
    // Nothing left: the bridge's folder and the stand-in's files (which the
    // stand-in removes once DOSBox has ended) are gone.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::is_empty(temporaries) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temporaries)) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_EQ(dosboxesRunning(), 0);
  }
}

// The zip's launcher, its two folders set to the board's: run as the task
// runs it, tallyup compiles through the bridge beside it, and the log beside
// it gets the start, what tallyup wrote to both streams (here the warning
// for an area without a file list) and the exit code, run after run.
TEST_F(WindowsBridge, TheNightlyLauncherRunsTheBoardAndKeepsItsLog) {
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}}}, {"\\vandor\\files\\two", {}, false}};
  b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}};
  fixture::writeBoard(board(), b);
  std::ofstream(outer.at("dosbox.conf"), std::ios::binary) << "[cpu]\r\ncycles=fixed 50000\r\n";
  std::string launcher =
      readFile(std::string(TALLYUP_SOURCE_DIR) + "/packaging/windows/tallyup-nightly.cmd");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"C:\\BBS\\DRIVE_C", "T:\\BBS\\DRIVE_C"},
        {"C:\\BBS\\dosbox.conf", "T:\\dosbox.conf"}}) {
    std::size_t at = launcher.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    launcher.replace(at, from.size(), to);
  }
  std::string crlf;
  for (char c : launcher) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string folder = wine().path() + "/drive_c/tallyup";
  std::ofstream(folder + "/tallyup-nightly.cmd", std::ios::binary) << crlf;
  const std::string log = folder + "/tallyup-nightly.log";
  std::filesystem::remove(log);

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    std::filesystem::remove(onBoard("QZTAIL.TXT"));
    auto result = wine().runWindows("cmd", {"/c", "C:\\tallyup\\tallyup-nightly.cmd"},
                                    wine().path() + "/drive_c", {}, 120);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << readFile(log);
    EXPECT_EQ(result.standardOutput + result.standardError, "");
    EXPECT_EQ(readFile(onBoard("QZTAIL.TXT")), testing_support::kCompilerTail) << readFile(log);
    std::istringstream lines(readFile(log));
    std::vector<std::string> kept;
    for (std::string line; std::getline(lines, line);) kept.push_back(line);
    ASSERT_EQ(kept.size(), 3u * run) << readFile(log);
    const std::size_t first = 3u * (run - 1);
    EXPECT_EQ(kept[first].rfind("==== ", 0), 0u) << kept[first];
    EXPECT_NE(kept[first].find(" tallyup started\r"), std::string::npos) << kept[first];
    EXPECT_EQ(kept[first + 1].rfind("tallyup: warning: skipped the file list ", 0), 0u)
        << kept[first + 1];
    EXPECT_NE(kept[first + 1].find("two.mdb"), std::string::npos) << kept[first + 1];
    EXPECT_NE(kept[first + 2].find(" tallyup ended with exit code 0\r"), std::string::npos)
        << kept[first + 2];
  }
  std::filesystem::remove(log);
  std::filesystem::remove(folder + "/tallyup-nightly.cmd");
  EXPECT_TRUE(allGoneWithin(5));
}

// A compiler that never returns: DOSBox is ended at the time limit, status 3
// with one line, and nothing is left running or on the disk.
TEST_F(WindowsBridge, TheTimeLimitEndsAHangingDosbox) {
  auto begun = std::chrono::steady_clock::now();
  auto result = runBridge(WinePrefix::bridgePath(), {"/C", "hang"}, {"TALLYUP_DOSBOX_TIMEOUT=3"});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(
      result.standardError,
      "tallyup-dosbox: DOSBox was ended at the time limit of 3 seconds while \"hang\" ran\r\n");
  EXPECT_LT(seconds, 30);
  EXPECT_TRUE(allGoneWithin(10));
}

// The bridge ended from outside while DOSBox runs. Ctrl-C (wine turns SIGINT
// into the console's Ctrl-C event): the bridge ends DOSBox, removes its folder
// and ends as a program ended by Ctrl-C (0xC000013A, of which the host sees
// the low byte). Killed outright: its job's last handle closes and DOSBox
// ends with it (a killed bridge cannot remove its folder).
TEST_F(WindowsBridge, DosboxEndsWithTheBridge) {
  for (int signal : {SIGINT, SIGKILL}) {
    SCOPED_TRACE(signal);
    std::atomic<int> bridge{0};
    RunResult result;
    std::thread run([&] {
      result = runBridge(WinePrefix::bridgePath(), {"/C", "hang"}, {}, &bridge);
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dosboxesRunning() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool dosboxStarted = dosboxesRunning() == 1;
    if (bridge.load() > 0) kill(bridge.load(), signal);
    run.join();
    ASSERT_TRUE(dosboxStarted);
    if (signal == SIGINT) {
      EXPECT_EQ(result.exitCode, 0x3A);
      EXPECT_EQ(result.standardError, "");
      EXPECT_TRUE(allGoneWithin(10))
          << dosboxesRunning()
          << " DOSBox left, temporaries: " << testing::PrintToString(leftTemporaries());
    } else {
      EXPECT_EQ(result.signal, SIGKILL);
      auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (dosboxesRunning() != 0 && std::chrono::steady_clock::now() < gone) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      EXPECT_EQ(dosboxesRunning(), 0);
    }
  }
}

// Where the bridge finds DOSBox: TALLYUP_DOSBOX_PROGRAM, else DOSBox.exe
// beside it (the other tests), on PATH, or under the program folders; found
// nowhere, status 1 with one line.
TEST_F(WindowsBridge, WhereDosboxIsFound) {
  const std::string programFolder = wine().path() + "/drive_c/Program Files/DOSBox-0.74-3";
  const struct {
    const char* what;
    std::vector<std::string> environment;
    bool installed;  ///< a DOSBox.exe in "C:\Program Files\DOSBox-0.74-3"
    int status;
    std::string standardError;
  } cases[] = {
      {"nowhere",
       {},
       false,
       1,
       "tallyup-dosbox: DOSBox cannot be started to run \"qzcomp x\": DOSBox.exe is not beside "
       "tallyup-dosbox.exe, on PATH or in a DOSBox folder of the program folders (Windows error "
       "2): install DOSBox for Windows, or name DOSBox.exe in TALLYUP_DOSBOX_PROGRAM\r\n"},
      {"the setting",
       {std::string("TALLYUP_DOSBOX_PROGRAM=") + WinePrefix::dosboxPath()},
       false,
       0,
       ""},
      {"a missing setting",
       {"TALLYUP_DOSBOX_PROGRAM=C:\\nothere\\DOSBox.exe"},
       true,
       1,
       "tallyup-dosbox: DOSBox cannot be started to run \"qzcomp x\": "
       "TALLYUP_DOSBOX_PROGRAM=C:\\nothere\\DOSBox.exe (Windows error 3)\r\n"},
      // Wine takes WINEPATH as the start of the Windows PATH.
      {"on PATH", {"WINEPATH=C:\\tallyup"}, false, 0, ""},
      {"the program folders", {}, true, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(programFolder);
    if (c.installed) {
      std::filesystem::create_directories(programFolder);
      std::filesystem::copy_file(TALLYUP_WINDOWS_STAND_IN, programFolder + "/DOSBox.exe");
      std::filesystem::copy_file(TALLYUP_STAND_IN_SCRIPT, programFolder + "/dosbox_stand_in.sh");
    }
    std::filesystem::remove(onBoard("QZTAIL.TXT"));
    auto result = runBridge(WinePrefix::lonelyBridgePath(), {"/C", "qzcomp", "x"}, c.environment);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.status);
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(readFile(onBoard("QZTAIL.TXT")), c.status == 0 ? " x\r" : "");
    EXPECT_TRUE(allGoneWithin(5));
  }
  std::filesystem::remove_all(programFolder);
}

// "del NAME > nul", done by the bridge itself on both hosts: the Windows
// bridge leaves each folder as the Linux bridge leaves a copy of it, ends with
// 0 and prints nothing, and starts no DOSBox (whose log would then exist)
// unless no such file is there (DOS's own del says so then). Windows finds
// a name in any case itself.
// (No row for a link: wine shows a Linux link as the file it names, so a
// Windows program cannot remove the link alone there.)
TEST_F(WindowsBridge, DeletesAsTheLinuxBridgeDoes) {
  namespace fs = std::filesystem;
  auto file = [](const std::string& path) { std::ofstream(path) << "x"; };
  const struct {
    const char* what;
    std::function<void(const std::string& folder)> make;
    std::map<std::string, std::string> left;  // what the folder holds afterwards
    bool dosbox = false;                      // whether DOSBox's del is asked
  } cases[] = {
      {"the exact name", [&](auto f) { file(f + "/tallyup.bat"); }, {}},
      {"capitals", [&](auto f) { file(f + "/TALLYUP.BAT"); }, {}},
      {"a read-only file",
       [&](auto f) {
         file(f + "/tallyup.bat");
         fs::permissions(f + "/tallyup.bat", fs::perms::owner_read | fs::perms::group_read);
       },
       {}},
      {"a folder of that name",
       [&](auto f) { fs::create_directory(f + "/tallyup.bat"); },
       {{"tallyup.bat", "folder"}}},
      {"nothing there", [&](auto f) { file(f + "/other.bat"); }, {{"other.bat", "file x"}}, true},
  };
  // What a folder holds: each name with what it is.
  auto contents = [](const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
      found[entry.path().filename().string()] =
          entry.is_directory() ? "folder" : "file " + readFile(entry.path().string());
    }
    return found;
  };
  TempDrive linux;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    // Wine lets a Windows program change a file's attributes only where the
    // Linux user may write the file, so an ordinary user's wine cannot lift
    // the read-only attribute that Windows lets the bridge lift.
    if (std::string(c.what) == "a read-only file" && geteuid() != 0) {
      std::printf(
          "skipped the case of %s: not root, and wine lifts no read-only attribute of a "
          "file its user may not write\n",
          c.what);
      continue;
    }
    const std::string folder = "vandor/del" + std::to_string(i);
    const std::string linuxFolder = linux.at(folder);
    fs::create_directories(onBoard(folder));
    fs::create_directories(linuxFolder);
    c.make(onBoard(folder));
    c.make(linuxFolder);
    const std::vector<std::string> command = {"/C", "del", "tallyup.bat", ">", "nul"};
    fs::remove(outer.at("dosbox.log"));

    auto windows = wine().runWindows(WinePrefix::bridgePath(), command, onBoard(folder),
                                     {kDriveSetting, "TALLYUP_DOSBOX_LOG=T:\\dosbox.log"}, 60);
    auto own = testing_support::runTallyup({.arguments = command,
                                            .environment = {"TALLYUP_DRIVE=" + linux.path()},
                                            .currentDirectory = linuxFolder,
                                            .program = testing_support::bridgeBinary(),
                                            .timeoutSeconds = 60});
    ASSERT_FALSE(windows.timedOut);
    EXPECT_EQ(own.exitCode, 0) << own.standardError;
    EXPECT_EQ(windows.exitCode, 0) << windows.standardError;
    EXPECT_EQ(windows.standardOutput + windows.standardError, "");
    EXPECT_EQ(exists(outer.at("dosbox.log")), c.dosbox) << "DOSBox started or not asked";
    EXPECT_EQ(contents(onBoard(folder)), c.left);
    EXPECT_EQ(contents(onBoard(folder)), contents(linuxFolder));
  }
}

// A configuration or a log that is no regular file is refused at once, a
// pipe or a device included (a read from one or a write to one could wait
// for ever), and so is a configuration too large to take whole.
TEST_F(WindowsBridge, RefusesAConfigurationOrLogThatIsNoFile) {
  mkfifo(outer.at("fifo").c_str(), 0600);
  std::filesystem::create_directory(outer.at("folder.conf"));
  std::ofstream(outer.at("huge.conf")) << "[autoexec]\n" << std::string(64 * 1024, '#') << "\n";
  const std::string conf = "tallyup-dosbox: the DOSBox configuration TALLYUP_DOSBOX_CONF=";
  const std::string log = "tallyup-dosbox: the log TALLYUP_DOSBOX_LOG=";
  const struct {
    std::string setting;
    std::string message;
  } cases[] = {
      {"TALLYUP_DOSBOX_CONF=NUL", conf + "NUL is not a regular file"},
      {"TALLYUP_DOSBOX_CONF=T:\\fifo", conf + "T:\\fifo is not a regular file"},
      {"TALLYUP_DOSBOX_CONF=T:\\folder.conf", conf + "T:\\folder.conf is not a regular file"},
      {"TALLYUP_DOSBOX_CONF=T:\\huge.conf", conf + "T:\\huge.conf is larger than 64 KiB"},
      {"TALLYUP_DOSBOX_CONF=T:\\missing.conf", conf + "T:\\missing.conf cannot be read"},
      {"TALLYUP_DOSBOX_LOG=NUL", log + "NUL is not a regular file"},
      {"TALLYUP_DOSBOX_LOG=T:\\fifo", log + "T:\\fifo is not a regular file"},
      {"TALLYUP_DOSBOX_LOG=T:\\folder.conf", log + "T:\\folder.conf is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    auto begun = std::chrono::steady_clock::now();
    auto result = runBridge(WinePrefix::bridgePath(), {"/C", "qzcomp", "x"}, {c.setting});
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.standardError, c.message + "\r\n");
    EXPECT_LT(seconds, 10);
    EXPECT_FALSE(exists(onBoard("QZTAIL.TXT")));
    EXPECT_TRUE(allGoneWithin(0));
  }
}

// DOSBox takes DOSBOX_<SECTION>_<NAME> variables as settings, in any case of
// the name, after every configuration file: Windows finds a variable whatever
// its case, and the bridge removes each spelling of one, so a serial port
// turned into a network listener never reaches DOSBox.
TEST_F(WindowsBridge, DosboxsOwnVariablesInAnyCaseOpenNoPort) {
  const int port = 20000 + static_cast<int>(getpid() % 20000);
  auto listening = [port] {
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
      std::istringstream lines(readFile(table));
      std::string line, slot, local, remote, state;
      std::getline(lines, line);  // the header
      while (std::getline(lines, line)) {
        std::istringstream(line) >> slot >> local >> remote >> state;
        std::size_t colon = local.rfind(':');
        if (colon != std::string::npos && state == "0A" &&
            std::stoi(local.substr(colon + 1), nullptr, 16) == port) {
          return true;
        }
      }
    }
    return false;
  };
  ASSERT_FALSE(listening());
  for (const char* name : {"DOSBOX_SERIAL_SERIAL1", "dosbox_serial_serial1"}) {
    SCOPED_TRACE(name);
    std::thread run([&] {
      runBridge(WinePrefix::bridgePath(), {"/C", "hang"},
                {"TALLYUP_DOSBOX_TIMEOUT=6",
                 std::string(name) + "=nullmodem port:" + std::to_string(port)});
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (dosboxesRunning() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // DOSBox opens its ports while it starts, long before a DOS program runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    bool dosboxRan = dosboxesRunning() == 1;
    bool opened = listening();
    run.join();
    EXPECT_TRUE(dosboxRan);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(allGoneWithin(10));
  }
}

}  // namespace
