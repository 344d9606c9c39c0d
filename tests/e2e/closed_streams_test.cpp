// A run started with standard streams closed (a scheduler's ">&-", no
// terminal): the files it opens must not take their numbers, so a failed
// run's report goes nowhere and no record file changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_tallyup.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;

TEST(ClosedStreams, AFailedRunWritesItsReportIntoNoRecordFile) {
  const struct {
    const char* what;
    std::vector<int> closed;
  } cases[] = {
      {">&-", {1}},
      {"<&- >&-", {0, 1}},
      {"all three closed", {0, 1, 2}},
      {"2>&- only", {2}},
  };
  for (const auto& c : cases) {
    TempDrive drive;
    ASSERT_EQ(std::system(("'" TALLYUP_SAMPLE_BOARD "' '" + drive.path() + "' >/dev/null").c_str()),
              0);
    // Without the compiler's directory the run fails at the batch file's
    // create, after reading every record file.
    std::filesystem::remove_all(drive.at("vandor/qzdraw"));
    auto records = snapshotFiles(drive.at("vandor/brixdata"));
    auto areas = snapshotFiles(drive.at("vandor/files"));
    ASSERT_FALSE(records.empty());

    auto run = runTallyup({.drive = drive.path(), .closedStreams = c.closed});

    EXPECT_EQ(run.exitCode, 3) << c.what;
    EXPECT_EQ(snapshotFiles(drive.at("vandor/brixdata")), records) << c.what;
    EXPECT_EQ(snapshotFiles(drive.at("vandor/files")), areas) << c.what;
    // With standard output open, the report is still there.
    bool outputOpen = c.closed.size() == 1 && c.closed[0] == 2;
    EXPECT_EQ(run.standardOutput, outputOpen ? "Runtime error 003 at 0031:0001.\r\n" : "")
        << c.what;
  }
}

}  // namespace
