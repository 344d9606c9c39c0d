/*
 * Checks how a run ends by ending it in a child process, then comparing the child's exit code and
 * captured standard output. The child is needed because both calls end the process they run in,
 * which would take the test program with it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "support/child_process.h"

using namespace core;

namespace {

using testing_support::runInChild;

TEST(FailRun, WritesTheReportAndExitsWithTheLowByte) {
  // The last case, 261, is 0x105: its low byte 5 is both the exit code and the printed "005".
  const struct {
    std::uint16_t number;
    int exitCode;
    const char* digits;
  } cases[] = {{2, 2, "002"},     {3, 3, "003"},     {100, 100, "100"},  {101, 101, "101"},
               {150, 150, "150"}, {162, 162, "162"}, {256 + 5, 5, "005"}};
  for (const auto& c : cases) {
    auto outcome = runInChild([&] { failRun(c.number, ErrorSite{0x0031, 0x00A2}); });
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.number;
    EXPECT_EQ(outcome.standardOutput,
              std::string("Runtime error ") + c.digits + " at 0031:00A2.\r\n")
        << c.number;
  }
}

TEST(EndRun, ExitsWithTheCodeAndWritesNothing) {
  for (int code : {0, 1, 255}) {
    auto outcome = runInChild([&] { endRun(static_cast<std::uint8_t>(code)); });
    EXPECT_EQ(outcome.exitCode, code);
    EXPECT_EQ(outcome.standardOutput, "");
  }
}

TEST(EndRun, RunsNoExitHandlerAndFlushesNoStdioBuffer) {
  auto outcome = runInChild([] {
    // A plain exit() would run this handler and flush "buffered" below.
    std::atexit([] { std::fputs("atexit ran", stdout); });
    std::fputs("buffered", stdout);
    endRun(0);
  });
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.standardOutput, "");
}

}  // namespace
