// tallyup --check with COMSPEC naming the bridge: the bridge's own check
// follows tallyup's, finding DOSBox and the compiler where DOS would look
// for it, by DOSBox runs that write nothing on the drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/board_writer.h"
#include "dosbox/dosbox_board.h"
#include "support/run_tallyup.h"

namespace {

using namespace testing_support;

// The lines after tallyup's own: from the bridge's first on.
std::string bridgeLines(const std::string& output) {
  const std::size_t at = output.find("ok      DOSBox ");
  // Without the bridge's first line the whole output comes back, so the failed comparison shows
  // what was printed instead.
  return at == std::string::npos ? output : output.substr(at);
}

TEST(BridgeCheck, FindsDosboxAndTheCompilerOnDossPathAndWritesNothing) {
  DosboxBoard b;
  // With no qzcomp.com in the board's own folder, the search has to go on to the PATH.
  std::filesystem::remove(b.onDrive("vandor/qzdraw/qzcomp.com"));
  std::filesystem::create_directories(b.onDrive("tools"));
  fixture::writeFile(b.onDrive("tools/qzcomp.exe"), {0xCD, 0x20});
  const std::string conf = b.outer.at("board.conf");
  // The temporary stream closes at the end of this statement, so the file is complete before a run
  // reads it. Of its lines, the first case expects the path line to be run and the mount and drive
  // change to be left out.
  std::ofstream(conf) << "[autoexec]\nmount c \"" << b.drive() << "\"\npath Z:\\;C:\\TOOLS\nc:\n";
  // Both cases use the same drive. In the second, tools/qzcomp.exe still exists, but without the
  // configuration the PATH is only Z:\, so the check must fail with exit code 1.
  const struct {
    const char* what;
    std::vector<std::string> settings;
    int exitCode;
    std::string lines;
  } cases[] = {
      {"the compiler on the board's PATH",
       {"TALLYUP_DOSBOX_CONF=" + conf},
       0,
       "ok      DOSBox /usr/bin/dosbox can be started\n"
       "ok      TALLYUP_DOSBOX_CONF=" +
           conf +
           " read\n"
           "ok      TALLYUP_DOSBOX_CONF=" +
           conf +
           " runs \"path Z:\\;C:\\TOOLS\"\n"
           "ok      TALLYUP_DOSBOX_CONF=" +
           conf + " leaves out \"mount c \"" + b.drive() +
           "\"\" (it mounts the drive folder the bridge mounts), as usual\n"
           "ok      TALLYUP_DOSBOX_CONF=" +
           conf +
           " leaves out \"c:\" (it changes the drive, as the board's own start does), as usual\n"
           "ok      qzcomp is found from C:\\VANDOR\\QZDRAW as C:\\TOOLS\\QZCOMP.EXE\n"},
      {"no compiler where DOS looks",
       {},
       1,
       "ok      DOSBox /usr/bin/dosbox can be started\n"
       "FAILED  qzcomp is not in C:\\VANDOR\\QZDRAW nor on DOS's PATH=Z:\\: put it there, or add "
       "its folder with a path line in the [autoexec] of TALLYUP_DOSBOX_CONF\n"},
  };
  for (const auto& c : cases) {
    // Taken anew for each case, so a change is reported against the run that made it.
    const auto before = snapshotFiles(b.drive());
    auto result = runTallyup({.drive = b.drive(),
                              .arguments = {"--check"},
                              .environment = b.environment(c.settings),
                              .timeoutSeconds = 60});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what << result.standardOutput;
    // The text is compared whole: an extra, missing or reordered line after the bridge's first one
    // fails too.
    EXPECT_EQ(bridgeLines(result.standardOutput), c.lines) << c.what;
    EXPECT_EQ(result.standardError, "") << c.what;
    EXPECT_EQ(snapshotFiles(b.drive()), before) << c.what << ": the check wrote on the drive";
    EXPECT_TRUE(b.leftInTmp().empty()) << c.what;
  }
}

}  // namespace
