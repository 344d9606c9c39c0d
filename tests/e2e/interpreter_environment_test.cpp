// The environment the command interpreter gets: tallyup's own, with a
// relative TALLYUP_DRIVE made absolute (the interpreter runs in
// \vandor\qzdraw, where the relative one would name another folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/board_writer.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"

namespace {

using namespace testing_support;

TEST(InterpreterEnvironment, ARelativeDriveIsMadeAbsoluteAndNothingElseChanges) {
  TempDrive outer, scratch;
  std::filesystem::create_directory(outer.at("board"));
  fixture::Board b;
  b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 100, 3}}}};
  b.users = {{"Reserved", 0, 0, 0}, {"Alice Ames", 5, 1, 2}};
  fixture::writeBoard(outer.at("board"), b);
  const std::string drive = std::filesystem::canonical(outer.at("board")).string();

  const struct {
    std::string setting;
    std::string seen;  // what the interpreter must find
  } cases[] = {
      {"board", drive},
      {"./board/../board/", drive},
      {outer.at("board") + "/", outer.at("board") + "/"},  // absolute: left as written
  };
  for (const auto& c : cases) {
    std::filesystem::remove(scratch.at("env.1"));
    std::filesystem::remove(scratch.at("log"));
    std::vector<std::string> environment = {
        "COMSPEC=" + fakeInterpreter(),      "FAKE_LOG=" + scratch.at("log"),
        "FAKE_ENV_LOG=" + scratch.at("env"), "SOME_SETTING=kept as it is",
        "TALLYUP_DRIVE=" + c.setting,        "LAST=x"};
    auto result = runTallyup(
        {.environment = environment, .currentDirectory = outer.path(), .timeoutSeconds = 30});
    EXPECT_EQ(result.exitCode, 0) << c.setting;
    auto expected = environment;
    expected[4] = "TALLYUP_DRIVE=" + c.seen;
    EXPECT_EQ(splitLines(readFile(scratch.at("env.1")), "\n"), expected) << c.setting;
    EXPECT_FALSE(exists(drive + "/vandor/qzdraw/tallyup.bat")) << c.setting;
  }
}

}  // namespace
