// What tallyup-dosbox refuses before it starts DOSBox: a current directory DOS
// cannot reach as it is, settings that could add configuration or start-up
// lines, what DOSBox cannot take, and files that could make it wait. Each
// gives one line on standard error and status 2 at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dosbox/dosbox_board.h"
#include "support/run_tallyup.h"

namespace {

using namespace testing_support;

// Runs the bridge program as a child process with input it must turn down and compares its status
// and standard error with fixed text. The first two tests share a shape: a DosboxBoard supplies
// real folders, files with bad names or contents are added, and a table of cases is run through
// runTallyup with the case's environment ahead of the board's. The folders and files have to exist
// before the table is built and run, since the rows name them as current directory or setting. The
// last test checks the opposite path, a request answered with status 0 whatever the settings hold.
TEST(BridgeRefusals, OneLineOnStandardErrorAndStatusTwo) {
  DosboxBoard b;
  // Each folder breaks the 8.3 rule in its own way: 14 characters before the dot, two dots, a
  // blank. "dup" and "DUP" obey it and clash with each other, which takes a file system that tells
  // case apart; on one that does not, they would be a single folder and the twin row would have
  // nothing to refuse.
  for (const char* folder :
       {"vandor/longfoldername", "vandor/two.dots.x", "vandor/a b", "vandor/dup", "vandor/DUP"}) {
    std::filesystem::create_directories(b.onDrive(folder));
  }
  // These two are drive folders, not DOS directories, so the bad character sits in the path to be
  // mounted. The "vandor" inside gives the bridge a current directory that exists and lies within
  // that drive.
  std::filesystem::create_directories(b.outer.at("drive with \"quote\"/vandor"));
  std::filesystem::create_directories(b.outer.at("drive\nwith a newline/vandor"));
  // Rows that test a setting or the arguments start here, so that the directory itself gives no
  // reason to refuse.
  const std::string qzdraw = b.onDrive("vandor/qzdraw");
  // A drive folder one character longer than the bridge mounts, a DOS
  // directory one longer than it runs in, a TMPDIR that DOSBox could not mount
  // a folder below.
  std::string longDrive = b.outer.at("long");
  // Each pass adds a slash and up to 20 letters, the last one just enough to end on 201. From 30
  // characters, eight passes of 21 reach 198, then a slash and two letters make 201. The
  // subtraction cannot wrap, as the loop runs only while the size is at most 200.
  while (longDrive.size() < 201)
    longDrive += "/" + std::string(std::min<std::size_t>(20, 200 - longDrive.size()), 'l');
  std::filesystem::create_directories(longDrive + "/vandor/qzdraw");
  std::string deep = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggg";  // 59 in DOS
  // Six names of 8, one of 4 and six separators make 58 characters below the drive folder, and
  // "/hh" brings them to 61. No name is longer than 8, so the 8.3 rule is not what turns this
  // directory down.
  std::filesystem::create_directories(b.onDrive(deep + "/hh"));
  // The two names and the slash between them are 201 characters already, so the limit of 200 is
  // passed wherever the board's outer folder lies.
  std::string longTmp = b.outer.at(std::string(100, 't') + "/" + std::string(100, 't'));
  std::filesystem::create_directories(longTmp);
  // Files that are no configuration or log to read or write whole.
  mkfifo(b.outer.at("fifo").c_str(), 0600);
  std::filesystem::create_directory(b.outer.at("folder.conf"));
  // The 65536 '#' characters alone fill 64 KiB; the section line with its newline (11) and the
  // last newline (1) take the file 12 bytes over.
  std::ofstream(b.outer.at("huge.conf")) << "[autoexec]\n" << std::string(64 * 1024, '#') << "\n";
  // The length 20 is spelled out because a string built from the bare literal would stop at the
  // NUL, after "[autoexec". It counts the NUL and both newlines and must change with the text.
  std::ofstream(b.outer.at("nul.conf"), std::ios::binary)
      << std::string("[autoexec\0]\nset x=1\n", 20);
  // Start-up lines beyond DOSBox's room (they would end it before anything
  // runs).
  std::ofstream autoexec(b.outer.at("autoexec.conf"));
  autoexec << "[autoexec]\n";
  // Ten lines of 100 characters and thirty of 101 make 4030 without their newlines, above the 3840
  // the message names. They are set lines because those are among the kinds the bridge keeps;
  // lines it leaves out would take no room. The file stays far below 64 KiB, so the size rule does
  // not answer first.
  for (int i = 0; i < 40; ++i) autoexec << "set V" << i << "=" << std::string(93, 'v') << "\n";
  // This stream has a name and lives to the end of the test, so without the close its last lines
  // could still be in the buffer when the bridge reads the file. The other files are written by
  // temporaries, which close at the end of their statement.
  autoexec.close();
  // Case twins of the command's file.
  std::filesystem::create_directories(b.onDrive("vandor/twins"));
  // One pair is called with its extension and the other without, so the check has to cover the
  // name DOS would complete: "qzcomp x" is reported as QZCOMP.COM.
  for (const char* name : {"vandor/twins/tallyup.bat", "vandor/twins/TALLYUP.BAT",
                           "vandor/twins/qzcomp.com", "vandor/twins/QZcomp.COM"}) {
    std::ofstream(b.onDrive(name)) << "rem\r\n";
  }
  // A row is meant to break one rule and keep the others, so that the message shows which check
  // answered. Arguments after /C appear in messages joined by blanks: "tallyup.bat", ">" and "nul"
  // become "tallyup.bat > nul".
  const struct {
    const char* what;
    std::string directory;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    // Left empty where the text holds a number that varies from run to run; the loop then checks
    // the fixed parts around it.
    std::string message;  // after "tallyup-dosbox: "
  } cases[] = {
      {"outside the drive",
       b.outer.path(),
       {},
       {"/C", "qzcomp"},
       "the current directory " + b.outer.path() + " is outside the drive folder " + b.drive()},
      {"a long name",
       b.onDrive("vandor/longfoldername"),
       {},
       {"/C", "qzcomp"},
       "DOS cannot reach the current directory: \"longfoldername\" is not a plain 8.3 name"},
      {"two dots",
       b.onDrive("vandor/two.dots.x"),
       {},
       {"/C", "qzcomp"},
       "DOS cannot reach the current directory: \"two.dots.x\" is not a plain 8.3 name"},
      {"a blank",
       b.onDrive("vandor/a b"),
       {},
       {"/C", "qzcomp"},
       "DOS cannot reach the current directory: \"a b\" is not a plain 8.3 name"},
      {"case twins",
       b.onDrive("vandor/dup"),
       {},
       {"/C", "qzcomp"},
       "DOS cannot reach the current directory: \"dup\" has a twin differing only in case "
       "beside it"},
      {"a quote in the drive",
       b.outer.at("drive with \"quote\"/vandor"),
       {"TALLYUP_DRIVE=" + b.outer.at("drive with \"quote\"")},
       {"/C", "qzcomp"},
       "DOSBox cannot mount the drive folder: its path holds a control character or one of "
       "\" < > | %"},
      {"a newline in the drive",
       b.outer.at("drive\nwith a newline/vandor"),
       {"TALLYUP_DRIVE=" + b.outer.at("drive\nwith a newline")},
       {"/C", "qzcomp"},
       "DOSBox cannot mount the drive folder: its path holds a control character or one of "
       "\" < > | %"},
      {"a missing drive",
       qzdraw,
       {"TALLYUP_DRIVE=" + b.outer.at("missing")},
       {"/C", "qzcomp"},
       "the drive folder TALLYUP_DRIVE=" + b.outer.at("missing") + " cannot be found"},
      {"a letter with a line",
       qzdraw,
       {"TALLYUP_DOSBOX_DRIVE=c\nmount d /"},
       {"/C", "qzcomp"},
       "TALLYUP_DOSBOX_DRIVE must be one drive letter from A to Y"},
      {"DOSBox's own letter",
       qzdraw,
       {"TALLYUP_DOSBOX_DRIVE=Z:"},
       {"/C", "qzcomp"},
       "TALLYUP_DOSBOX_DRIVE must be one drive letter from A to Y"},
      {"a timeout that is no number",
       qzdraw,
       {"TALLYUP_DOSBOX_TIMEOUT=2 minutes"},
       {"/C", "qzcomp"},
       "TALLYUP_DOSBOX_TIMEOUT must be a number of seconds above 0"},
      {"a missing configuration",
       qzdraw,
       {"TALLYUP_DOSBOX_CONF=" + b.outer.at("none.conf")},
       {"/C", "qzcomp"},
       "the DOSBox configuration TALLYUP_DOSBOX_CONF=" + b.outer.at("none.conf") +
           " cannot be read"},
      {"no /C", qzdraw, {}, {"qzcomp"}, "usage: tallyup-dosbox /C DOS-COMMAND-LINE"},
      {"nothing after /C", qzdraw, {}, {"/C"}, "usage: tallyup-dosbox /C DOS-COMMAND-LINE"},
      {"a drive folder too long for DOSBox",
       longDrive + "/vandor/qzdraw",
       {"TALLYUP_DRIVE=" + longDrive},
       {"/C", "qzcomp"},
       "the drive folder's path is longer than the 200 characters DOSBox can mount: " + longDrive},
      {"a DOS directory too long",
       b.onDrive(deep + "/hh"),
       {},
       {"/C", "qzcomp"},
       "DOS cannot reach the current directory: "
       "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGG\\HH is longer than 60 "
       "characters"},
      {"a TMPDIR too long",
       qzdraw,
       {"TMPDIR=" + longTmp},
       {"/C", "qzcomp"},
       "the temporary folder's path below TMPDIR=" + longTmp +
           " would be longer than the 200 characters DOSBox can mount"},
      {"an endless configuration",
       qzdraw,
       {"TALLYUP_DOSBOX_CONF=/dev/zero"},
       {"/C", "qzcomp"},
       "the DOSBox configuration TALLYUP_DOSBOX_CONF=/dev/zero is not a regular file"},
      {"a FIFO as the configuration",
       qzdraw,
       {"TALLYUP_DOSBOX_CONF=" + b.outer.at("fifo")},
       {"/C", "qzcomp"},
       "the DOSBox configuration TALLYUP_DOSBOX_CONF=" + b.outer.at("fifo") +
           " is not a regular file"},
      {"a folder as the configuration",
       qzdraw,
       {"TALLYUP_DOSBOX_CONF=" + b.outer.at("folder.conf")},
       {"/C", "qzcomp"},
       "the DOSBox configuration TALLYUP_DOSBOX_CONF=" + b.outer.at("folder.conf") +
           " is not a regular file"},
      {"a configuration over 64 KiB",
       qzdraw,
       {"TALLYUP_DOSBOX_CONF=" + b.outer.at("huge.conf")},
       {"/C", "qzcomp"},
       "the DOSBox configuration TALLYUP_DOSBOX_CONF=" + b.outer.at("huge.conf") +
           " is larger than 64 KiB"},
      {"a NUL byte in the configuration",
       qzdraw,
       {"TALLYUP_DOSBOX_CONF=" + b.outer.at("nul.conf")},
       {"/C", "qzcomp"},
       "the DOSBox configuration TALLYUP_DOSBOX_CONF=" + b.outer.at("nul.conf") +
           " holds a NUL byte"},
      {"start-up lines beyond DOSBox's room",
       qzdraw,
       {"TALLYUP_DOSBOX_CONF=" + b.outer.at("autoexec.conf")},
       {"/C", "qzcomp"},
       ""},
      {"a FIFO as the log",
       qzdraw,
       {"TALLYUP_DOSBOX_LOG=" + b.outer.at("fifo")},
       {"/C", "qzcomp"},
       "the log TALLYUP_DOSBOX_LOG=" + b.outer.at("fifo") + " is not a regular file"},
      {"a device as the log",
       qzdraw,
       {"TALLYUP_DOSBOX_LOG=/dev/zero"},
       {"/C", "qzcomp"},
       "the log TALLYUP_DOSBOX_LOG=/dev/zero is not a regular file"},
      {"a batch file with a twin",
       b.onDrive("vandor/twins"),
       {},
       {"/C", "tallyup.bat", ">", "nul"},
       "DOS cannot tell which file \"tallyup.bat > nul\" runs: TALLYUP.BAT has a twin differing "
       "only in case beside it"},
      {"a program with a twin",
       b.onDrive("vandor/twins"),
       {},
       {"/C", "qzcomp", "x"},
       "DOS cannot tell which file \"qzcomp x\" runs: QZCOMP.COM has a twin differing only in "
       "case beside it"},
      {"--version with more",
       qzdraw,
       {},
       {"--version", "x"},
       "usage: tallyup-dosbox /C DOS-COMMAND-LINE"},
      {"a second line in the command",
       qzdraw,
       {},
       {"/C", "qzcomp", "x\r\nformat"},
       "the DOS command line holds a control character"},
  };
  for (const auto& c : cases) {
    // The case's own values come first, so they are the ones found.
    std::vector<std::string> environment = c.environment;
    // The real drive is added for all rows. A row with its own TALLYUP_DRIVE therefore passes that
    // name twice, and swapping the two groups would let the board's value hide the one under test.
    for (const auto& entry : b.environment({"TALLYUP_DRIVE=" + b.drive()})) {
      environment.push_back(entry);
    }
    auto start = std::chrono::steady_clock::now();
    auto result = runTallyup({.arguments = c.arguments,
                              .environment = environment,
                              .currentDirectory = c.directory,
                              .program = bridgeBinary(),
                              .timeoutSeconds = 30});
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Opening a FIFO that nobody has at the other end, or reading /dev/zero to its end, would not
    // return. The 30 seconds above stop such a run; this bound also catches a wait that ends by
    // itself.
    EXPECT_LT(seconds, 1.0) << c.what;
    // Status 2 stands for a refusal. The compile tests expect 1 when DOSBox cannot be started, 3
    // at the time limit, 4 for an ERRORLEVEL and 5 for a command DOS cannot find.
    EXPECT_EQ(result.exitCode, 2) << c.what;
    EXPECT_EQ(result.standardOutput, "") << c.what;
    if (c.message.empty()) {
      // The byte count depends on the folders' paths.
      EXPECT_EQ(result.standardError.rfind("tallyup-dosbox: the start-up lines kept from "
                                           "TALLYUP_DOSBOX_CONF take ",
                                           0),
                0u)
          << c.what;
      EXPECT_NE(result.standardError.find(" bytes of DOSBox's start-up batch, more than 3840\n"),
                std::string::npos)
          << c.what << result.standardError;
    } else {
      // Comparing the whole text, newline included, also proves that nothing else was written.
      EXPECT_EQ(result.standardError, "tallyup-dosbox: " + c.message + "\n") << c.what;
    }
    // One board serves all rows and nothing removes this log between them, so a DOSBox started by
    // one row fails the rows after it as well; the first label reported is the one to look at.
    EXPECT_FALSE(exists(b.outer.at("dosbox.log"))) << c.what << ": DOSBox was started";
    EXPECT_TRUE(b.leftInTmp().empty()) << c.what;
  }
}

// Text from outside reaches standard error by the one rule for it: a current
// folder whose name would retitle and clear the terminal, and configuration
// lines left out that hold an 8-bit CSI, the CSI as a character and a
// right-to-left override, are shown escaped, never raw.
TEST(BridgeRefusals, OutsideTextReachesStandardErrorEscaped) {
  DosboxBoard b;
  // ESC ] 0 ; up to BEL sets a terminal's title, and ESC [ 2 J clears its screen. Linux allows
  // these bytes in a folder name, which excludes only the slash and NUL.
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J";
  std::filesystem::create_directories(b.onDrive("vandor/" + hostile));
  // The literals are split after \x9b because a hex escape takes in all hex digits that follow,
  // and the 2 of "2J" would join it. The three lines hold a lone byte 0x9b, which is not valid
  // UTF-8, then U+009B and U+202E in UTF-8. As echo lines are not run from a configuration, each
  // is named on standard error.
  std::ofstream(b.outer.at("hostile.conf"), std::ios::binary) << "[autoexec]\necho \x9b"
                                                                 "2J\necho \xc2\x9b"
                                                                 "2J\necho \xe2\x80\xae"
                                                                 "txt.exe\n";
  std::string longTmp = b.outer.at(std::string(100, 't') + "/" + std::string(100, 't'));
  std::filesystem::create_directories(longTmp);
  // Begins with the quote that closes the shown line, so a row joins it directly to the escaped
  // text.
  const std::string left = "\" (only mount, imgmount, path and set lines run)\n";
  const struct {
    const char* what;
    std::string directory;
    std::vector<std::string> environment;
    // The complete standard error, prefixes and newlines included, since a row may expect several
    // lines in order.
    std::string shown;
  } cases[] = {
      {"a current folder that writes to the terminal",
       b.onDrive("vandor/" + hostile),
       {},
       "tallyup-dosbox: DOS cannot reach the current directory: "
       "\"\\x1b]0;owned\\x07\\x1b[2J\" is not a plain 8.3 name\n"},
      {"configuration lines left out",
       b.onDrive("vandor/qzdraw"),
       // A TMPDIR DOSBox could not mount a folder below ends the run after
       // the lines left out are named, before DOSBox starts.
       {"TALLYUP_DOSBOX_CONF=" + b.outer.at("hostile.conf"), "TMPDIR=" + longTmp},
       "tallyup-dosbox: not run from TALLYUP_DOSBOX_CONF: \"echo \\x9b2J" + left +
           "tallyup-dosbox: not run from TALLYUP_DOSBOX_CONF: \"echo \\xc2\\x9b2J" + left +
           "tallyup-dosbox: not run from TALLYUP_DOSBOX_CONF: \"echo \\xe2\\x80\\xaetxt.exe" +
           left + "tallyup-dosbox: the temporary folder's path below TMPDIR=" + longTmp +
           " would be longer than the 200 characters DOSBox can mount\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> environment = c.environment;
    // As in the first test, the row's values go ahead: its TMPDIR has to be found before the
    // board's own.
    for (const auto& entry : b.environment({"TALLYUP_DRIVE=" + b.drive()})) {
      environment.push_back(entry);
    }
    auto result = runTallyup({.arguments = {"/C", "qzcomp"},
                              .environment = environment,
                              .currentDirectory = c.directory,
                              .program = bridgeBinary(),
                              .timeoutSeconds = 30});
    EXPECT_EQ(result.exitCode, 2) << c.what;
    // The expected text holds escapes as visible characters, one for each byte: 0x9b appears as
    // the four characters \x9b, and U+009B as \xc2\x9b.
    EXPECT_EQ(result.standardError, c.shown) << c.what;
    // Unsigned, so that a byte such as 0x9b is compared and printed as 155 and not as a negative
    // number.
    for (unsigned char byte : result.standardError) {
      // Allows the newline and 0x20 to 0x7e, so ESC, BEL, DEL and all 8-bit bytes fail. It does
      // not depend on the expected text, and would still catch a raw byte that had been copied
      // into it.
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << c.what << ": " << int(byte);
    }
  }
}

// The version is the package's, on standard output, and the bridge ends at
// once: nothing else is read, so no setting can refuse it.
TEST(BridgeVersion, PrintsThePackagesVersionAndEndsWell) {
  DosboxBoard b;
  // With /C this run would have reasons to be refused: a time limit that is not above 0 and a
  // current directory outside the drive folder. Status 0 shows that --version is answered before
  // either is looked at.
  auto result = runTallyup({.arguments = {"--version"},
                            .environment = b.environment({"TALLYUP_DOSBOX_TIMEOUT=0"}),
                            .currentDirectory = b.outer.path(),
                            .program = bridgeBinary(),
                            .timeoutSeconds = 30});
  EXPECT_EQ(result.exitCode, 0);
  // The std::string comes first because two string literals cannot be joined with +.
  EXPECT_EQ(result.standardOutput, std::string("tallyup-dosbox ") + TALLYUP_PROJECT_VERSION + "\n");
  EXPECT_EQ(result.standardError, "");
}

}  // namespace
