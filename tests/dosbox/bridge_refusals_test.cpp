// What tallyup-dosbox refuses before it starts DOSBox: a current directory DOS
// cannot reach as it is, and settings that could add configuration or
// start-up lines. Each gives one line on standard error and status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosbox/dosbox_board.h"
#include "support/run_tallyup.h"

namespace {

using namespace testing_support;

TEST(BridgeRefusals, OneLineOnStandardErrorAndStatusTwo) {
  DosboxBoard b;
  for (const char* folder :
       {"vandor/longfoldername", "vandor/two.dots.x", "vandor/a b", "vandor/dup", "vandor/DUP"}) {
    std::filesystem::create_directories(b.onDrive(folder));
  }
  std::filesystem::create_directories(b.outer.at("drive with \"quote\"/vandor"));
  std::filesystem::create_directories(b.outer.at("drive\nwith a newline/vandor"));
  const std::string qzdraw = b.onDrive("vandor/qzdraw");
  const struct {
    const char* what;
    std::string directory;
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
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
    for (const auto& entry : b.environment({"TALLYUP_DRIVE=" + b.drive()})) {
      environment.push_back(entry);
    }
    auto result = runTallyup({.arguments = c.arguments,
                              .environment = environment,
                              .currentDirectory = c.directory,
                              .program = bridgeBinary(),
                              .timeoutSeconds = 30});
    EXPECT_EQ(result.exitCode, 2) << c.what;
    EXPECT_EQ(result.standardOutput, "") << c.what;
    EXPECT_EQ(result.standardError, "tallyup-dosbox: " + c.message + "\n") << c.what;
    EXPECT_FALSE(exists(b.outer.at("dosbox.log"))) << c.what << ": DOSBox was started";
    EXPECT_TRUE(b.leftInTmp().empty()) << c.what;
  }
}

// The version is the package's, on standard output, and the bridge ends at
// once: nothing else is read, so no setting can refuse it.
TEST(BridgeVersion, PrintsThePackagesVersionAndEndsWell) {
  DosboxBoard b;
  auto result = runTallyup({.arguments = {"--version"},
                            .environment = b.environment({"TALLYUP_DOSBOX_TIMEOUT=0"}),
                            .currentDirectory = b.outer.path(),
                            .program = bridgeBinary(),
                            .timeoutSeconds = 30});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, std::string("tallyup-dosbox ") + TALLYUP_PROJECT_VERSION + "\n");
  EXPECT_EQ(result.standardError, "");
}

}  // namespace
