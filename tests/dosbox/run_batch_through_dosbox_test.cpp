// The bridge's batch file and screen capture in the real DOSBox: a directory
// DOS cannot change to runs nothing, the deepest directory the bridge accepts
// works, and the log receives what the command line left on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dosbox/dosbox_board.h"
#include "dosbox_bridge/generated_conf.h"
#include "support/run_tallyup.h"

namespace {

using namespace testing_support;
using namespace dosbox_bridge;

// The bridge's own configuration and batch file, run by DOSBox directly, so
// that the batch meets a directory the bridge itself would never hand it.
std::string runBatchAsGenerated(const DosboxBoard& b, const std::string& dosDirectory,
                                const std::string& expected = "") {
  std::filesystem::create_directory(b.outer.at("private"));
  DosRun run;
  run.driveFolder = b.drive();
  run.privateFolder = b.outer.at("private");
  run.dosDirectory = dosDirectory;
  run.commandLine = "echo ran > RAN.TXT";
  std::ofstream(run.privateFolder + "/bridge.conf") << bridgeConf(run);
  std::ofstream(run.privateFolder + "/" + kBatchName) << runBatch(run);
  std::ofstream(run.privateFolder + "/" + kPlaceProgramName, std::ios::binary)
      << placeProgram('C', expected.empty() ? dosDirectory : expected);
  std::vector<std::string> arguments = {"-conf", run.privateFolder + "/bridge.conf"};
  for (const std::string& command : startCommands(run)) {
    arguments.push_back("-c");
    arguments.push_back(command);
  }
  auto result = runTallyup({.arguments = arguments,
                            .environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                            "HOME=" + run.privateFolder, "PATH=/usr/bin:/bin"},
                            .currentDirectory = run.privateFolder,
                            .program = "/usr/bin/dosbox",
                            .timeoutSeconds = 60});
  EXPECT_FALSE(result.timedOut);
  return readFile(run.privateFolder + "/" + kMarkerName);
}

TEST(RunBatchThroughDosbox, ADirectoryDosCannotChangeToRunsNothing) {
  DosboxBoard b;
  EXPECT_EQ(runBatchAsGenerated(b, "\\VANDOR\\NOSUCH"), "nocd\r\n");
  for (const auto& [path, bytes] : snapshotFiles(b.drive())) {
    EXPECT_EQ(path.find("RAN.TXT"), std::string::npos) << path;
  }
}

TEST(RunBatchThroughDosbox, TheDirectoryItChangedToRunsTheCommandLine) {
  DosboxBoard b;
  EXPECT_EQ(runBatchAsGenerated(b, "\\VANDOR\\QZDRAW"), "done\r\n");
  EXPECT_EQ(readFile(b.onDrive("vandor/qzdraw/RAN.TXT")), "ran\r\n");
}

// The check compares the current directory itself, not merely whether the
// directory exists.
TEST(RunBatchThroughDosbox, AnotherCurrentDirectoryThanTheOneExpectedRunsNothing) {
  DosboxBoard b;
  EXPECT_EQ(runBatchAsGenerated(b, "\\VANDOR\\QZDRAW", "\\VANDOR\\FILES"), "nocd\r\n");
  EXPECT_FALSE(exists(b.onDrive("vandor/qzdraw/RAN.TXT")));
  EXPECT_EQ(runBatchAsGenerated(b, "\\VANDOR\\QZDRAW", "\\VANDOR\\QZDRA"), "nocd\r\n");
  EXPECT_EQ(runBatchAsGenerated(b, "\\VANDOR", "\\VANDOR\\QZDRAW"), "nocd\r\n");
  EXPECT_FALSE(exists(b.onDrive("vandor/RAN.TXT")));
}

// 60 characters of DOS directory, and a file of a full 8.3 name in it.
TEST(RunBatchThroughDosbox, TheDeepestDirectoryAccepted) {
  DosboxBoard b;
  const std::string deep = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/ggggg";
  ASSERT_EQ(deep.size() + 1, kLongestDosDirectory);
  std::filesystem::create_directories(b.onDrive(deep));
  auto result = runTallyup({.arguments = {"/C", "echo", "ran", ">", "FULLNAME.TXT"},
                            .environment = b.environment({"TALLYUP_DRIVE=" + b.drive()}),
                            .currentDirectory = b.onDrive(deep),
                            .program = bridgeBinary(),
                            .timeoutSeconds = 60});
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(readFile(b.onDrive(deep + "/FULLNAME.TXT")), "ran\r\n");
}

// What the command line printed reaches the log after DOSBox's own lines;
// what it sent to nul does not.
TEST(RunBatchThroughDosbox, TheLogReceivesTheCommandLinesScreen) {
  DosboxBoard b;
  std::ofstream(b.onDrive("vandor/qzdraw/shows.bat"))
      << "@echo off\r\necho compiling\r\necho hidden > nul\r\necho done: 0 errors\r\n";
  const struct {
    std::vector<std::string> arguments;
    std::string screen;
  } cases[] = {
      {{"/C", "shows.bat", ">", "nul"},
       "tallyup-dosbox: the screen after \"shows.bat > nul\":\ncompiling\ndone: 0 errors\n"},
      // Bytes above 127 reach DOS as they are and are shown as code page 437.
      {{"/C", "echo", "hello", "\xE2\x94\x80"},
       "tallyup-dosbox: the screen after \"echo hello \xE2\x94\x80\":\nhello "
       "\xCE\x93\xC3\xB6\xC3\x87\n"},
      {{"/C", "echo", "hidden", ">", "nul"},
       "tallyup-dosbox: the screen after \"echo hidden > nul\":\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(b.outer.at("dosbox.log"));
    auto result = runTallyup({.arguments = c.arguments,
                              .environment = b.environment({"TALLYUP_DRIVE=" + b.drive()}),
                              .currentDirectory = b.onDrive("vandor/qzdraw"),
                              .program = bridgeBinary(),
                              .timeoutSeconds = 60});
    EXPECT_EQ(result.exitCode, 0) << c.arguments[1];
    std::string log = readFile(b.outer.at("dosbox.log"));
    std::size_t at = log.find("tallyup-dosbox: the screen after");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("SHELL:Redirect output to"), std::string::npos);
    EXPECT_EQ(log.substr(at), c.screen);
  }
}

}  // namespace
