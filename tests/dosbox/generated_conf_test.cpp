// The configuration and batch file the bridge hands DOSBox, and what it keeps
// of a board's own configuration.
#include "dosbox_bridge/generated_conf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosbox_bridge/board_conf.h"
#include "dosbox_bridge/dos_answer.h"
#include "dosbox_bridge/dos_directory.h"
#include "dosbox_bridge/host_text.h"
#include "dosbox_bridge/start_line.h"
#include "support/temp_drive.h"

namespace {

using namespace dosbox_bridge;

// The final 'C' is the letter the bridge mounts itself, which is why both "mount c" and "mount -u
// C" go while the mounts of d, E and f stay.
TEST(BoardConf, KeepsSettingsAndOnlyTheMountPathAndSetLinesOfItsStartUp) {
  BoardConf conf = splitBoardConf(
      "[sdl]\r\n"
      "priority=higher,normal\r\n"
      "[serial]\r\n"
      "serial1=nullmodem\r\n"
      "[AutoExec]\r\n"
      "# comment\r\n"
      "  mount d /home/bbs/cd -t cdrom\r\n"
      "@MOUNT E: \"/home/bbs/tools\"\r\n"
      "imgmount f /home/bbs/disk.img\r\n"
      "mount c /home/bbs/dosdrive\r\n"
      "mount -u C\r\n"
      "Path Z:\\;E:\\\r\n"
      "PATH=C:\\BIN\r\n"
      "set BLASTER=A220\r\n"
      "@echo off\r\n"
      "c:\r\n"
      "cd \\bbs\r\n"
      "settings.exe\r\n"
      "mountain\r\n"
      "board.bat\r\n"
      "exit\r\n",
      'C');
  // Settings come back with LF line ends whatever the board used, and without the [AutoExec]
  // header or anything below it.
  EXPECT_EQ(conf.settings, "[sdl]\npriority=higher,normal\n[serial]\nserial1=nullmodem\n");
  // Kept lines lose their leading blanks, but their case, quotes and @ stay as the board wrote
  // them.
  EXPECT_EQ(conf.startLines, (std::vector<std::string>{
                                 "mount d /home/bbs/cd -t cdrom", "@MOUNT E: \"/home/bbs/tools\"",
                                 "imgmount f /home/bbs/disk.img", "Path Z:\\;E:\\", "PATH=C:\\BIN",
                                 "set BLASTER=A220"}));
  // Letters are listed in capitals, in the order of their lines; the refused mount of c adds none.
  EXPECT_EQ(conf.mountedLetters, (std::vector<char>{'D', 'E', 'F'}));
  std::vector<std::string> dropped;
  for (const DroppedLine& line : conf.dropped) dropped.push_back(line.line);
  // The "# comment" line is missing from this list too: comments vanish without being reported.
  // "settings.exe" and "mountain" are here because a command word has to match whole, not just
  // begin like set or mount.
  EXPECT_EQ(dropped, (std::vector<std::string>{"mount c /home/bbs/dosdrive", "mount -u C",
                                               "@echo off", "c:", "cd \\bbs", "settings.exe",
                                               "mountain", "board.bat", "exit"}));
}

// A set or path line whose variables could expand past DOSBox's 4,096-byte
// line is dropped; one that extends the path as boards do stays.
TEST(BoardConf, DropsASetOrPathLineThatCouldExpandPastDosboxsLine) {
  // With B at 1,000 characters, the line for C names it three times, comes to about 3,000 and
  // stays. The line for A names it five times, would come to about 5,000 and goes. The PATH line
  // is short as written, so a verdict on it has to take in what the earlier set lines put into C
  // and B.
  const std::string thousand(1000, 'b');
  BoardConf conf = splitBoardConf(
      "[autoexec]\n"
      "path %PATH%;E:\\\n"
      "set B=" +
          thousand +
          "\n"
          "set A=%%B%%%%B%%%%B%%%%B%%%%B%%\n"
          "set C=%B%%B%%B%\n"
          "PATH=%C%;%B%\n"
          "mount d /x\n",
      'C');
  EXPECT_EQ(conf.startLines, (std::vector<std::string>{"path %PATH%;E:\\", "set B=" + thousand,
                                                       "set C=%B%%B%%B%", "mount d /x"}));
  // The checks below index into the list, so a wrong count has to stop the test here.
  ASSERT_EQ(conf.dropped.size(), 2u);
  EXPECT_EQ(conf.dropped[0].line, "set A=%%B%%%%B%%%%B%%%%B%%%%B%%");
  EXPECT_EQ(conf.dropped[0].reason, "its variables could expand past DOSBox's 4096-byte line");
  EXPECT_EQ(conf.dropped[1].line, "PATH=%C%;%B%");
}

// The reader follows DOSBox's: trimming (form feeds too), headers matched in
// any case up to their ']', unknown sections leaving the current one as it
// was, comment lines, lines broken at LF only.
TEST(BoardConf, FindsTheSectionsAsDosboxDoes) {
  // "[ sdl ]" with blanks inside counts as an unknown section and "[sdl" as no header, so
  // [autoexec] goes on through both. Below a real [sdl], "set a=1" is a setting, whatever it looks
  // like. Lines before the first known header go nowhere, and an unknown header does not change
  // that. In the last case the CR does not end a line, so "set c=3" and "set d=4" are one line,
  // which is refused.
  struct {
    const char* text;
    std::vector<std::string> startLines;
    const char* settings;
  } cases[] = {
      {"\f[autoexec]\nset a=1\n", {"set a=1"}, ""},
      {"[AUTOEXEC]junk\n\t set a=1 \f\r\n", {"set a=1"}, ""},
      {"[autoexec]\n[nosuch]\nset a=1\n", {"set a=1"}, ""},
      {"[autoexec]\n[sdl\nset a=1\n", {"set a=1"}, ""},
      {"[autoexec]\n[ sdl ]\nset a=1\n", {"set a=1"}, ""},
      {"[autoexec]\n[sdl]\nset a=1\n[autoexec]\nset b=2\n", {"set b=2"}, "[sdl]\nset a=1\n"},
      {"set a=1\n[nosuch]\nset b=2\n[cpu]\ncycles=max\r\n", {}, "[cpu]\ncycles=max\n"},
      {"[autoexec]\n#set a=1\n%set b=2\nset c=3\rset d=4\n", {}, ""},
  };
  for (const auto& c : cases) {
    BoardConf conf = splitBoardConf(c.text, 'C');
    EXPECT_EQ(conf.startLines, c.startLines) << c.text;
    EXPECT_EQ(conf.settings, c.settings) << c.text;
  }
}

// A start-up line is kept only when it can do nothing but mount another
// letter or set the path or a variable.
TEST(StartLine, KeptOnlyWhenHarmless) {
  // An unmount is refused for any letter, so "mount -u e" goes although the bridge's letter is C.
  // "%L%" is refused because its letter is not known until DOSBox expands it. Redirections and
  // pipes are refused even inside quotes. A tab does not part the command word from the rest, and
  // a single leading @ is allowed but not two.
  struct {
    const char* line;
    bool kept;
    std::vector<char> letters;
  } cases[] = {
      {"mount d /home/bbs/cd -t cdrom", true, {'D'}},
      {"MOUNT \"E:\" \"/home/bbs/my tools\"", true, {'E'}},
      {"@mount -t dir f /x", true, {'F'}},
      {"imgmount g /x.img -t iso", true, {'G'}},
      {"mount", true, {}},
      {"path Z:\\;E:\\", true, {}},
      {"PATH=%PATH%;E:\\", true, {}},
      {"set BLASTER=A220 I7", true, {}},
      {"SET=x", true, {}},
      {"mount c /elsewhere", false, {}},
      {"mount \"C\" /elsewhere", false, {}},
      {"mount -t dir c: /elsewhere", false, {}},
      {"mount /elsewhere c", false, {}},
      {"mount -u e", false, {}},
      {"mount -U cdrom", false, {}},
      {"mount -z e", false, {}},
      {"mount %L% /x", false, {}},
      {"mount/u e", false, {}},
      {"mount.com e /x", false, {}},
      {"set a=1 > e:\\f", false, {}},
      {"set a=1 < e:\\f", false, {}},
      {"set a=1 | more", false, {}},
      {"set a=\"1 > e:\\f\"", false, {}},
      {"set a=1\recho x", false, {}},
      {"set\ta=1", false, {}},
      {"set.x", false, {}},
      {"setx a", false, {}},
      {"@@set a=1", false, {}},
      {"echo x", false, {}},
      {"z:\\mount.com e /x", false, {}},
      {"config -set cpu cycles=max", false, {}},
  };
  for (const auto& c : cases) {
    StartLineVerdict verdict = judgeStartLine(c.line, 'C');
    EXPECT_EQ(verdict.kept, c.kept) << c.line << ": " << verdict.reason;
    // Refused lines report no letters, even where the line names one, so a dropped mount does not
    // make its letter look taken.
    EXPECT_EQ(verdict.letters, c.letters) << c.line;
    // The reason is empty exactly when the line is kept, so a caller can report any refusal with
    // its cause.
    EXPECT_EQ(verdict.reason.empty(), c.kept) << c.line;
  }
  // A quote at the start of a word is removed and holds blanks together up to the closing quote,
  // or to the end of the line if there is none. A quote further inside a word is an ordinary
  // character.
  EXPECT_EQ(dosboxWords("mount \"c\" \"a b\" x\"y\" \"open"),
            (std::vector<std::string>{"mount", "c", "a b", "x\"y\"", "open"}));
}

TEST(BridgeConf, ForcesQuietHeadlessSettingsAfterTheBoardsAndMountsFirst) {
  DosRun run;
  run.driveLetter = 'D';
  // The blank in this path shows why the mount lines below put host paths in quotes.
  run.driveFolder = "/home/bbs/dos drive";
  run.privateLetter = 'Y';
  run.privateFolder = "/tmp/tallyup-dosbox.abc123";
  run.boardLines = {"mount e /tools", "set PATH=Z:\\;E:\\"};
  std::string conf = bridgeConf(run);
  // Each piece is looked for as one block, header included, so a setting that slipped under
  // another section would fail the test.
  for (const char* setting :
       {"[sdl]\nfullscreen=false\noutput=surface\nwaitonerror=false\npriority=normal,normal\n",
        "[mixer]\nnosound=true\n", "[midi]\nmpu401=none\nmididevice=none\n",
        "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n",
        "[ipx]\nipx=false\n"}) {
    EXPECT_NE(conf.find(setting), std::string::npos) << setting;
  }
  // The comparison runs to the end of the text, so nothing may follow the board's lines. The
  // bridge's two mounts stand before them, so both drives are there when the board's lines run.
  EXPECT_EQ(conf.substr(conf.find("[autoexec]")),
            "[autoexec]\n"
            "mount D \"/home/bbs/dos drive\"\n"
            "mount Y \"/tmp/tallyup-dosbox.abc123\"\n"
            "mount e /tools\n"
            "set PATH=Z:\\;E:\\\n");
}

TEST(RunBatch, RunsTheCommandLineThroughCallOnlyInItsDirectoryThenMarksHowItReturned) {
  DosRun run;
  run.driveLetter = 'C';
  run.privateLetter = 'X';
  run.dosDirectory = "\\VANDOR\\QZDRAW";
  // The percent sign has to be doubled in the batch file, where a single one would be read as the
  // start of a parameter or variable. The redirection passes through unchanged.
  run.commandLine = "tallyup.bat 100% > nul";
  std::string batch = runBatch(run);
  // This covers the batch up to the label for failures. Without "call", a batch file started from
  // here would not return, and DONE.TXT would not be written. The errorlevel test after HERE.COM
  // stands before the command line, so a failure there skips the command altogether.
  EXPECT_EQ(batch.substr(0, batch.find(":failed\r\n")),
            "@echo off\r\n"
            "C:\r\n"
            "cd \\VANDOR\\QZDRAW\r\n"
            "X:\\HERE.COM\r\n"
            "if errorlevel 1 goto nocd\r\n"
            "call tallyup.bat 100%% > nul\r\n"
            "if errorlevel 1 goto failed\r\n"
            "echo done> X:\\DONE.TXT\r\n"
            "goto end\r\n");
  // From the highest level down, each to a label that names its level.
  std::size_t previous = 0;
  // "if errorlevel N" is true for N and anything above it, so the tests must run downwards. After
  // an exit code of 3, a test for 1 placed first would already match and report the wrong level.
  for (int level = 255; level >= 1; --level) {
    // The line end belongs to the search text: without it, "goto e1" would also be found at the
    // start of a longer label such as "goto e12".
    std::string test =
        "if errorlevel " + std::to_string(level) + " goto e" + std::to_string(level) + "\r\n";
    std::size_t at = batch.find(test);
    ASSERT_NE(at, std::string::npos) << level;
    EXPECT_GT(at, previous) << level;
    previous = at;
    EXPECT_NE(batch.find(":e" + std::to_string(level) + "\r\necho errorlevel " +
                         std::to_string(level) + "> X:\\DONE.TXT\r\ngoto end\r\n"),
              std::string::npos)
        << level;
  }
  // The expected ending is 37 characters long: 7 for the nocd label, 24 for the echo line and 6
  // for the end label, CR and LF included. Change the number along with the text.
  EXPECT_EQ(batch.substr(batch.size() - 37), ":nocd\r\necho nocd> X:\\DONE.TXT\r\n:end\r\n");
}

// The search starts at Y and goes down: with Y as the drive and X mounted by the board, W is the
// next one free.
TEST(FreeLetter, SkipsTheDriveAndTheBoardsMounts) {
  EXPECT_EQ(freeLetter('C', {}), 'Y');
  EXPECT_EQ(freeLetter('Y', {'X'}), 'W');
  std::vector<char> all;
  // With C as the drive and D to Y mounted, only A, B and Z are left. None of them is offered, and
  // the answer is the number 0, not a letter.
  for (char c = 'D'; c <= 'Y'; ++c) all.push_back(c);
  EXPECT_EQ(freeLetter('C', all), 0);
}

TEST(HostText, WhatMayStandInAQuotedStartUpLine) {
  EXPECT_TRUE(isPlainHostPath("/home/bbs/dos drive/ä"));
  // Inside the quotes of a mount line a blank or an umlaut does no harm. A quote would end the
  // path early, a percent sign could start a variable, and a line break would begin a new line.
  for (const char* path : {"/a\nb", "/a\rb", "/a\"b", "/a%b", "/a>b", "/a<b", "/a|b", "/a\tb"}) {
    EXPECT_FALSE(isPlainHostPath(path)) << path;
  }
}

TEST(DosDirectory, PlainShortNamesAreReachedAsTheyStand) {
  // The drive folder itself is the root directory of the DOS drive.
  EXPECT_EQ(dosDirectoryFor("/d", "/d").path, "\\");
  EXPECT_EQ(dosDirectoryFor("/", "/vandor/qzdraw").path, "\\VANDOR\\QZDRAW");
  // "/dd" begins with the text "/d" but is not below it, so a plain comparison of prefixes would
  // let it through.
  EXPECT_EQ(dosDirectoryFor("/d", "/dd").refusal,
            "the current directory /dd is outside the drive folder /d");
  // The expected result depends on the length: "12345678.123" has 12 characters, the most that
  // eight, a dot and three allow, and is accepted. The row of punctuation has 14 and is expected
  // to be refused.
  for (const char* name : {"QZDRAW", "a", "12345678.123", "X.Y", "$_~!#&'()-@^{}"}) {
    EXPECT_EQ(isPlainShortName(name), std::string(name).size() <= 12) << name;
  }
  // One case for each rule: a base over eight, an extension over three, an empty extension, an
  // empty base, a second dot, then a blank, a plus, a comma and a letter outside ASCII.
  for (const char* name : {"123456789", "a.1234", "a.", ".a", "a.b.c", "a b", "a+b", "a,b", "é"}) {
    EXPECT_FALSE(isPlainShortName(name)) << name;
  }
}

}  // namespace

namespace {

using namespace dosbox_bridge;

// A board's usual configuration passes quietly: its mount of the bridge's
// own letter on the same folder (here through a link, so only resolving both
// shows it), the drive change, cd and the start after them. A mount of that
// letter on another folder is one warning naming both; other lines keep
// theirs.
TEST(BoardConf, TheBoardsUsualStartIsDroppedQuietly) {
  testing_support::TempDrive place;
  std::filesystem::create_directories(place.at("drive"));
  std::filesystem::create_directories(place.at("other"));
  std::filesystem::create_directory_symlink(place.at("drive"), place.at("link"));
  const std::string own = place.at("drive");
  struct {
    std::string line;
    bool quiet;
    std::string reason;
  } cases[] = {
      {"mount c " + place.at("link") + "/", true, "it mounts the drive folder the bridge mounts"},
      {"MOUNT C: \"" + own + "\" -t dir", true, "it mounts the drive folder the bridge mounts"},
      {"mount c " + place.at("other"), false,
       "it mounts C: on " + place.at("other") + ", but the bridge mounts the drive folder " + own +
           " (TALLYUP_DRIVE) there"},
      {"@echo off", false, "only mount, imgmount, path and set lines run"},
  };
  for (const auto& c : cases) {
    // The third argument is the drive folder. The reader needs it to tell a mount of C on that
    // same folder, dropped quietly, from one on another folder, which is reported.
    BoardConf conf = splitBoardConf("[autoexec]\n" + c.line + "\n", 'C', own);
    ASSERT_EQ(conf.dropped.size(), 1u) << c.line;
    EXPECT_EQ(conf.dropped[0].quiet, c.quiet) << c.line;
    EXPECT_EQ(conf.dropped[0].reason, c.reason) << c.line;
  }
  BoardConf conf = splitBoardConf(
      "[autoexec]\nset A=1\nC:\nmount d /x\ncd \\vandor\\bbs\nboard.exe /night\nexit\n", 'C', own);
  EXPECT_EQ(conf.startLines, (std::vector<std::string>{"set A=1", "mount d /x"}));
  // The four are "C:", "cd", "board.exe /night" and "exit". The mount of d comes after the drive
  // change and is still kept, so a dropped line does not end the reading.
  ASSERT_EQ(conf.dropped.size(), 4u);
  for (const DroppedLine& line : conf.dropped) EXPECT_TRUE(line.quiet) << line.line;
}

// The places DOS looks for a command from the current directory, and the
// batch files of the check that find them without running anything.
TEST(CheckBatch, FindsTheCommandWhereDosWouldWritingOnlyOnThePrivateDrive) {
  // The current directory comes first, then the path's entries in order, each with COM, EXE and
  // BAT. The empty entry and the one with a blank in it are passed over. "Z:\" already ends in a
  // backslash and gets no second one, while "C:\TOOLS" does.
  EXPECT_EQ(commandPlaces("QZCOMP", "PATH=Z:\\;C:\\TOOLS;;D:\\A B\r\n"),
            (std::vector<std::string>{"QZCOMP.COM", "QZCOMP.EXE", "QZCOMP.BAT", "Z:\\QZCOMP.COM",
                                      "Z:\\QZCOMP.EXE", "Z:\\QZCOMP.BAT", "C:\\TOOLS\\QZCOMP.COM",
                                      "C:\\TOOLS\\QZCOMP.EXE", "C:\\TOOLS\\QZCOMP.BAT"}));
  DosRun run;
  run.driveLetter = 'C';
  run.privateLetter = 'Y';
  run.dosDirectory = "\\VANDOR\\QZDRAW";
  const std::string batch = searchBatch(run, {"QZCOMP.COM", "C:\\T\\QZCOMP.EXE"});
  // The tests stand in search order and the first hit jumps away, so FOUND.TXT names the place DOS
  // would take. A hit and a miss both go on through "done", which writes DONE.TXT after FOUND.TXT;
  // a failed directory change writes "nocd" and leaves no FOUND.TXT.
  EXPECT_EQ(
      batch,
      "@echo off\r\nC:\r\ncd \\VANDOR\\QZDRAW\r\nY:\\HERE.COM\r\nif errorlevel 1 goto nocd\r\n"
      "if exist QZCOMP.COM goto f0\r\nif exist C:\\T\\QZCOMP.EXE goto f1\r\n"
      "echo none> Y:\\FOUND.TXT\r\ngoto done\r\n"
      ":f0\r\necho QZCOMP.COM> Y:\\FOUND.TXT\r\ngoto done\r\n"
      ":f1\r\necho C:\\T\\QZCOMP.EXE> Y:\\FOUND.TXT\r\ngoto done\r\n"
      ":done\r\necho done> Y:\\DONE.TXT\r\ngoto end\r\n:nocd\r\necho nocd> Y:\\DONE.TXT\r\n"
      ":end\r\n");
  // The opening is the same as in the search batch, so the path is asked for from the same
  // directory. Without arguments, "path" prints the current setting, in the "PATH=" form that
  // commandPlaces is given above.
  EXPECT_EQ(
      pathBatch(run),
      "@echo off\r\nC:\r\ncd \\VANDOR\\QZDRAW\r\nY:\\HERE.COM\r\nif errorlevel 1 goto nocd\r\n"
      "path > Y:\\PATH.TXT\r\necho done> Y:\\DONE.TXT\r\ngoto end\r\n:nocd\r\n"
      "echo nocd> Y:\\DONE.TXT\r\n:end\r\n");
}

// DOS's answers to a command it cannot run, read from the saved screen's
// lines: only a whole line of the shell's own words counts.
TEST(DosAnswer, OnlyTheShellsOwnWordsOnALineOfTheirOwn) {
  // The command is taken from the "Illegal command" line without its closing full stop; the other
  // two answers name none, so it stays empty. A program's own message that contains "File not
  // found", or the shell's words after leading blanks, gives no answer at all.
  const struct {
    const char* screen;
    const char* line;
    const char* command;
  } cases[] = {
      {"QZCOMP 2.0\nIllegal command: qzcomp.\n", "Illegal command: qzcomp.", "qzcomp"},
      {"\n\nBad command or file name\n", "Bad command or file name", ""},
      {"File not found\n", "File not found", ""},
      {"Compiled 41 lines.\n", "", ""},
      {"qzcomp: File not found: TALLYUP.TQZ\n", "", ""},
      {"  Illegal command: x.\n", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const DosAnswer answer = findDosAnswer(c.screen);
    EXPECT_EQ(answer.line, c.line) << c.screen;
    EXPECT_EQ(answer.command, c.command) << c.screen;
  }
}

}  // namespace
