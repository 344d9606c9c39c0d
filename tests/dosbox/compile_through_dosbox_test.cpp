// tallyup's compile step on Linux as a sysop sets it up: COMSPEC names the
// built tallyup-dosbox, which runs the batch file in the real DOSBox, where a
// tiny real DOS program stands in for the compiler and writes down its
// command tail. Each call costs DOSBox's start-up (about 0.7 s), so the cases
// are few and each is a test of its own (ctest runs them side by side).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "dosbox/dosbox_board.h"
#include "support/dos_programs.h"
#include "support/run_tallyup.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

// tallyup ended well and silently, the stand-in compiler got the script's
// path, the batch file is gone and the bridge left nothing behind. DOSBox drew
// nothing: without the dummy display its log fills with terminal drawing.
void expectCompiled(const DosboxBoard& b, const RunResult& result,
                    const std::string& standardError = "") {
  std::string log = readFile(b.outer.at("dosbox.log"));
  EXPECT_NE(log.find("SHELL:Redirect output to"), std::string::npos) << "no DOSBox log";
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << "DOSBox drew into its log";
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError, standardError);
  EXPECT_EQ(readFile(b.onDrive("QZTAIL.TXT")), kCompilerTail) << readFile(b.outer.at("dosbox.log"));
  EXPECT_FALSE(exists(b.onDrive("vandor/qzdraw/tallyup.bat")));
  EXPECT_TRUE(b.leftInTmp().empty());
}

TEST(CompileThroughDosbox, TheCompilerRunsOnTheDriveAsC) {
  DosboxBoard b;
  expectCompiled(b, runTallyup({.drive = b.drive(), .environment = b.environment()}));
}

TEST(CompileThroughDosbox, ARelativeDriveFolderIsFoundFromQzdraw) {
  DosboxBoard b;
  expectCompiled(b, runTallyup({.drive = "drive",
                                .environment = b.environment(),
                                .currentDirectory = b.outer.path()}));
}

TEST(CompileThroughDosbox, AnotherDriveLetter) {
  DosboxBoard b;
  expectCompiled(b, runTallyup({.drive = b.drive(),
                                .environment = b.environment({"TALLYUP_DOSBOX_DRIVE=d"})}));
}

// The board's own configuration mounts the drive and a tools folder beside it,
// where the compiler is found on its PATH, and then starts the board, which
// must not run: a start-up line left out that is not the board's usual is
// named on standard error.
TEST(CompileThroughDosbox, ABoardsConfigurationGivesMountsAndPathButStartsNothing) {
  DosboxBoard b;
  std::filesystem::remove(b.onDrive("vandor/qzdraw/qzcomp.com"));
  std::filesystem::create_directory(b.outer.at("tools"));
  std::ofstream(b.outer.at("tools/qzcomp.com"), std::ios::binary)
      << tailWriterCom("C:\\QZTAIL.TXT");
  std::ofstream(b.outer.at("tools/board.com"), std::ios::binary)
      << tailWriterCom("C:\\STARTED.TXT");
  std::ofstream(b.outer.at("board.conf"))
      << "[sdl]\npriority=higher,normal\n"
         "[serial]\nserial1=nullmodem port:23\n"
         "[autoexec]\n"
         "# the board's start-up\n"
         "mount c \""
      << b.drive() << "\"\n"
      << "  MOUNT E \"" << b.outer.at("tools") << "\"\n"
      << "@echo off\nSET PATH=Z:\\;E:\\\nset BOARD=yes\nc:\ncd \\vandor\nE:\\board.com started\n"
         "board\nexit\n";
  // Its mount of the bridge's own drive on the same folder, the drive change,
  // the cd and the board's start after them are the usual: no line for them.
  const std::string dropped =
      "tallyup-dosbox: not run from TALLYUP_DOSBOX_CONF: \"@echo off\" (only mount, imgmount, "
      "path and set lines run)\n";
  // The batch file's delete runs without DOSBox, and so without the board's
  // configuration.
  expectCompiled(b,
                 runTallyup({.drive = b.drive(),
                             .environment = b.environment(
                                 {"TALLYUP_DOSBOX_CONF=" + b.outer.at("board.conf")})}),
                 dropped);
  EXPECT_FALSE(exists(b.onDrive("STARTED.TXT")));
}

// A compiler that waits for a key never returns under the dummy display: the
// bridge ends DOSBox at its time limit, and tallyup goes on to delete the
// batch file through a second call that works.
TEST(CompileThroughDosbox, ACompilerWaitingForAKeyIsEndedAtTheTimeLimit) {
  DosboxBoard b;
  std::ofstream(b.onDrive("vandor/qzdraw/qzcomp.com"), std::ios::binary) << keyWaitCom();
  auto start = std::chrono::steady_clock::now();
  auto result = runTallyup({.drive = b.drive(),
                            .environment = b.environment({"TALLYUP_DOSBOX_TIMEOUT=2"}),
                            .timeoutSeconds = 60});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError,
            "tallyup-dosbox: DOSBox was ended at the time limit of 2 seconds while \"tallyup.bat > "
            "nul\" ran\ntallyup: the command interpreter COMSPEC=" +
                bridgeBinary() + " ended with status 3 after \"/C tallyup.bat > nul\"\n");
  EXPECT_GE(seconds, 2.0);
  EXPECT_LT(seconds, 8.0);
  EXPECT_FALSE(exists(b.onDrive("vandor/qzdraw/tallyup.bat")));
  EXPECT_TRUE(b.leftInTmp().empty());
  EXPECT_EQ(dosboxProcessesUsing(b.tmp()), 0);
}

// Two boards compiled at the same moment, each in a DOSBox of its own.
TEST(CompileThroughDosbox, TwoBridgesAtOnce) {
  DosboxBoard one, two;
  std::string script;
  for (const DosboxBoard* b : {&one, &two}) {
    script += "(cd " + shellQuoted(b->onDrive("vandor/qzdraw")) +
              " && TALLYUP_DRIVE=" + shellQuoted(b->drive()) + " TMPDIR=" + shellQuoted(b->tmp()) +
              " \"$BRIDGE\" /C qzcomp " + (b == &one ? "one" : "two") + "; echo $? >" +
              shellQuoted(b->outer.at("status")) + ") &\n";
  }
  script += "wait\n";
  auto result = runTallyup({.arguments = {"-c", script},
                            .environment = one.environment({"BRIDGE=" + bridgeBinary()}),
                            .program = "/bin/sh",
                            .timeoutSeconds = 60});
  EXPECT_EQ(result.standardOutput + result.standardError, "");
  for (const DosboxBoard* b : {&one, &two}) {
    EXPECT_EQ(readFile(b->outer.at("status")), "0\n");
    EXPECT_EQ(readFile(b->onDrive("QZTAIL.TXT")), b == &one ? " one\r" : " two\r");
    EXPECT_TRUE(b->leftInTmp().empty());
  }
}

}  // namespace

// The bridge's own status says how the command line returned inside DOS;
// a `%` reaches the program as written.
TEST(CompileThroughDosbox, TheBridgesStatusSaysHowTheCommandLineReturned) {
  DosboxBoard b;
  std::ofstream(b.onDrive("vandor/qzdraw/fails.com"), std::ios::binary)
      << tailWriterCom("\\QZTAIL.TXT", 3);
  std::ofstream(b.onDrive("vandor/qzdraw/fails255.com"), std::ios::binary)
      << tailWriterCom("\\QZTAIL.TXT", 255);
  std::ofstream(b.onDrive("vandor/qzdraw/ends.bat")) << "exit\r\n";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string message;  // after "tallyup-dosbox: "
    std::string tail;     // what the stand-in wrote
  } cases[] = {
      {{"/C", "qzcomp", "100%", "%PATH%"}, 0, "", " 100% %PATH%\r"},
      {{"/C", "fails", "x"}, 4, "\"fails x\" ended with ERRORLEVEL 3", " x\r"},
      {{"/C", "fails255"}, 4, "\"fails255\" ended with ERRORLEVEL 255", "\r"},
      {{"/C", "ends.bat"}, 1, "DOSBox ended before \"ends.bat\" returned", ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(b.onDrive("QZTAIL.TXT"));
    auto result = runTallyup({.arguments = c.arguments,
                              .environment = b.environment({"TALLYUP_DRIVE=" + b.drive()}),
                              .currentDirectory = b.onDrive("vandor/qzdraw"),
                              .program = bridgeBinary(),
                              .timeoutSeconds = 60});
    EXPECT_EQ(result.exitCode, c.status) << c.arguments[1];
    EXPECT_EQ(result.standardOutput, "") << c.arguments[1];
    EXPECT_EQ(result.standardError, c.message.empty() ? "" : "tallyup-dosbox: " + c.message + "\n")
        << c.arguments[1];
    EXPECT_EQ(readFile(b.onDrive("QZTAIL.TXT")), c.tail) << c.arguments[1];
    EXPECT_TRUE(b.leftInTmp().empty()) << c.arguments[1];
  }
}

// TALLYUP_DOSBOX_PROGRAM names the DOSBox the bridge starts; one that cannot
// be started is status 1 with one line.
TEST(CompileThroughDosbox, TheDosboxProgramSettingNamesTheProgramStarted) {
  DosboxBoard b;
  const std::string wrapper = b.outer.at("my-dosbox");
  std::ofstream(wrapper) << "#!/bin/sh\necho started > " << b.outer.at("wrapper.ran")
                         << "\nexec dosbox \"$@\"\n";
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  const std::string missing = b.outer.at("no-such-dosbox");
  const struct {
    std::string program;
    int status;
    std::string standardError;
    std::string tail;  // what the stand-in compiler wrote
  } cases[] = {
      {wrapper, 0, "", kCompilerTail},
      {missing, 1,
       "tallyup-dosbox: DOSBox cannot be started to run \"qzcomp "
       "\\vandor\\english\\graphics\\tallyup\": TALLYUP_DOSBOX_PROGRAM=" +
           missing + ": No such file or directory\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    std::filesystem::remove(b.onDrive("QZTAIL.TXT"));
    auto result = runTallyup({.arguments = {"/C", "qzcomp", "\\vandor\\english\\graphics\\tallyup"},
                              .environment = b.environment({"TALLYUP_DRIVE=" + b.drive(),
                                                            "TALLYUP_DOSBOX_PROGRAM=" + c.program}),
                              .currentDirectory = b.onDrive("vandor/qzdraw"),
                              .program = bridgeBinary(),
                              .timeoutSeconds = 60});
    EXPECT_EQ(result.exitCode, c.status);
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(readFile(b.onDrive("QZTAIL.TXT")), c.tail);
    EXPECT_TRUE(b.leftInTmp().empty());
  }
  EXPECT_EQ(readFile(b.outer.at("wrapper.ran")), "started\n");
}

// Without TALLYUP_DOSBOX_PROGRAM and no dosbox on PATH, the line names each
// folder looked in and the package to install.
TEST(CompileThroughDosbox, ADosboxNotFoundNamesWhereItLookedAndThePackage) {
  DosboxBoard b;
  std::vector<std::string> environment = {"PATH=" + b.outer.path() + ":/nowhere",
                                          "TALLYUP_DRIVE=" + b.drive()};
  for (const std::string& entry : b.environment()) {
    if (entry.rfind("PATH=", 0) != 0) environment.push_back(entry);
  }
  auto result = runTallyup({.arguments = {"/C", "qzcomp"},
                            .environment = environment,
                            .currentDirectory = b.onDrive("vandor/qzdraw"),
                            .program = bridgeBinary(),
                            .timeoutSeconds = 30});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError,
            "tallyup-dosbox: DOSBox cannot be started to run \"qzcomp\": dosbox is not in " +
                b.outer.path() +
                ", /nowhere (the folders of PATH): install the Debian package dosbox, or name "
                "DOSBox in TALLYUP_DOSBOX_PROGRAM\n");
  EXPECT_TRUE(b.leftInTmp().empty());
}

// A compiler DOS cannot find sets no ERRORLEVEL; the bridge reads DOS's answer
// from the screen and ends with 5, and tallyup says so too. The run still
// ends with 0 and whole bulletins, but under TALLYUP_STRICT=1 with 110.
TEST(CompileThroughDosbox, ACompilerDosCannotFindIsNamedAndStrictEndsWith110) {
  for (const char* strict : {"TALLYUP_STRICT=0", "TALLYUP_STRICT=1"}) {
    DosboxBoard b;
    std::filesystem::remove(b.onDrive("vandor/qzdraw/qzcomp.com"));
    auto result = runTallyup(
        {.drive = b.drive(), .environment = b.environment({strict}), .timeoutSeconds = 60});
    EXPECT_EQ(result.exitCode, strict[15] == '1' ? 110 : 0) << strict;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(
        result.standardError,
        "tallyup-dosbox: DOS could not run the command \"qzcomp\" of \"tallyup.bat > nul\" in "
        "C:\\VANDOR\\QZDRAW: it answered \"Illegal command: qzcomp.\" (not there, or not on "
        "the PATH your TALLYUP_DOSBOX_CONF sets)\ntallyup: the command interpreter COMSPEC=" +
            bridgeBinary() + " ended with status 5 after \"/C tallyup.bat > nul\"\n");
    EXPECT_FALSE(readFile(b.onDrive("vandor/english/graphics/tallyup.tqz")).empty());
    EXPECT_FALSE(exists(b.onDrive("vandor/qzdraw/tallyup.bat")));
    EXPECT_TRUE(b.leftInTmp().empty());
  }
}

// A bad setting of the DOSBox run is named once a compile step, with its
// value: the batch file's delete, which needs no DOSBox, does not repeat it.
TEST(CompileThroughDosbox, ABadSettingIsNamedOnceWithItsValue) {
  DosboxBoard b;
  auto result = runTallyup({.drive = b.drive(),
                            .environment = b.environment({"TALLYUP_DOSBOX_TIMEOUT=2m"}),
                            .timeoutSeconds = 60});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardError,
            "tallyup-dosbox: TALLYUP_DOSBOX_TIMEOUT=2m is not a number of seconds above 0 and at "
            "most 1000000\ntallyup: the command interpreter COMSPEC=" +
                bridgeBinary() + " ended with status 2 after \"/C tallyup.bat > nul\"\n");
  EXPECT_FALSE(exists(b.onDrive("vandor/qzdraw/tallyup.bat")));
  EXPECT_TRUE(b.leftInTmp().empty());
}
