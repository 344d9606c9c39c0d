// The board's lock is taken only on what the board's own users can open: no
// other local user can make a run wait, split the runs onto two locks, or
// slip a file of their own in as the lock. The attacks are made by another
// user (setpriv), and the fake interpreter counts the runs inside at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/board_writer.h"
#include "support/fake_interpreter.h"
#include "support/run_tallyup.h"
#include "support/small_boards.h"
#include "support/staged_folder.h"
#include "support/temp_drive.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

constexpr int kBoardUser = 65534;  // owns the board
constexpr int kStranger = 4000;    // another local user, in none of its groups

std::vector<std::string> asUser(int user, const std::string& program) {
  const std::string id = std::to_string(user);
  return {"--reuid=" + id, "--regid=" + id, "--clear-groups", program};
}

// A board that belongs to the board's user, its graphics folder of `mode`;
// the scratch folder (logs, the overlap count) open to everyone. The
// program, its interpreter and both folders lie where every user can reach
// them, wherever the clone is.
struct UsersBoard {
  StagedFolder staged;
  std::string program = staged.stage(tallyupBinary());
  std::string interpreter = staged.stage(fakeInterpreter());
  TempDrive drive{staged.path()}, scratch{staged.path()};
  std::string graphics;

  explicit UsersBoard(mode_t mode) {
    fixture::writeBoard(drive.path(), oneFileBoard());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.path())) {
      EXPECT_EQ(lchown(entry.path().c_str(), kBoardUser, kBoardUser), 0);
    }
    EXPECT_EQ(chown(drive.path().c_str(), kBoardUser, kBoardUser), 0);
    chmod(drive.path().c_str(), 0755);
    chmod(scratch.path().c_str(), 0777);
    fixture::writeFile(scratch.at("seen"), {});
    chmod(scratch.at("seen").c_str(), 0666);
    graphics = drive.at("vandor/english/graphics");
    chmod(graphics.c_str(), mode);
  }

  std::string lock() const { return graphics + "/tallyup.lck"; }

  // A run as `user` (-1: root, as the test runs), its interpreter counting.
  RunOptions run(int user, const std::string& log, std::vector<std::string> more = {}) const {
    RunOptions options{.drive = drive.path(),
                       .environment = {"COMSPEC=" + interpreter, "FAKE_LOG=" + scratch.at(log),
                                       "FAKE_OVERLAP_DIR=" + scratch.path()},
                       .currentDirectory = staged.path(),
                       .timeoutSeconds = 60};
    if (user >= 0) {
      options.arguments = asUser(user, program);
      options.program = "/usr/bin/setpriv";
    }
    options.environment.insert(options.environment.end(), more.begin(), more.end());
    return options;
  }

  // The most runs the fake interpreter saw inside at once.
  int mostAtOnce() const {
    std::istringstream seen(readFile(scratch.at("seen")));
    int most = 0;
    for (int count; seen >> count;) most = std::max(most, count);
    return most;
  }
};

// A command run as another user, its exit code.
int runAs(int user, const std::vector<std::string>& command) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<std::string> words = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user),
                                      "--regid=" + std::to_string(user), "--clear-groups"};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 1);
    dup2(devNull, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Eight runs at once, half as root and half as the board's user.
std::vector<RunResult> eightAtOnce(const UsersBoard& board) {
  std::vector<RunResult> results(8);
  std::vector<std::thread> runs;
  for (int i = 0; i < 8; ++i) {
    runs.emplace_back([&, i] {
      results[i] =
          runTallyup(board.run(i % 2 == 0 ? -1 : kBoardUser, "run" + std::to_string(i) + ".log",
                               {"TALLYUP_LOCK_TIMEOUT=60"}));
    });
  }
  for (auto& run : runs) run.join();
  return results;
}

class BoardLock : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run tallyup and others as other users";
  }
};

// The lock file is the board's own: its owner's, mode 440. The stranger can
// neither open it nor delay a run by locking the folder, and runs as root
// and as the board's user, on a folder that cannot be read, all take turns.
TEST_F(BoardLock, RunsOfRootAndTheBoardsUserTakeTurnsAndAStrangerCannotHoldThem) {
  UsersBoard board(0775);
  ASSERT_EQ(runTallyup(board.run(kBoardUser, "first.log")).exitCode, 0);
  struct stat lock;
  ASSERT_EQ(lstat(board.lock().c_str(), &lock), 0) << "no lock file beside the bulletins";
  EXPECT_TRUE(S_ISREG(lock.st_mode));
  EXPECT_EQ(lock.st_mode & 07777, 0440u);
  EXPECT_EQ(lock.st_uid, static_cast<uid_t>(kBoardUser));
  EXPECT_EQ(lock.st_gid, static_cast<gid_t>(kBoardUser));
  EXPECT_NE(runAs(kStranger, {"flock", "-n", board.lock(), "true"}), 0)
      << "the stranger could lock the board's lock file";

  // The stranger holds the graphics folder itself.
  pid_t holder = fork();
  if (holder == 0) {
    execl("/usr/bin/setpriv", "setpriv", "--reuid=4000", "--regid=4000", "--clear-groups", "flock",
          "-x", board.graphics.c_str(), "sleep", "20", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto started = Clock::now();
  RunResult run = runTallyup(board.run(kBoardUser, "held.log", {"TALLYUP_LOCK_TIMEOUT=5"}));
  const auto took = Clock::now() - started;
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
  EXPECT_EQ(run.standardError.find("waiting"), std::string::npos) << run.standardError;
  EXPECT_LT(took, std::chrono::milliseconds(4000));

  chown(board.graphics.c_str(), kBoardUser, kBoardUser);
  chmod(board.graphics.c_str(), 0330);  // writable, not readable
  for (const RunResult& result : eightAtOnce(board)) {
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
  }
  EXPECT_EQ(board.mostAtOnce(), 1) << "runs were inside the compile step at once";
}

// What another user could have put under the lock's name, or a folder where
// anyone could: refused with a line naming the lock file, before anything
// is written, by every run, so that no run goes on beside another unseen.
TEST_F(BoardLock, ALockFileAStrangerCouldHaveMadeOrOpenIsRefused) {
  struct Case {
    const char* what;
    mode_t folderMode;
    std::vector<std::string> stranger;  // what the stranger does in the folder
    std::string why;
  };
  const std::vector<Case> cases = {
      {"the stranger's own file",
       01777,
       {"sh", "-c", "umask 077; : >tallyup.lck"},
       "belongs to a user who does not own the board's folder: remove it"},
      {"a symbolic link",
       01777,
       {"ln", "-s", "/dev/null", "tallyup.lck"},
       "is a symbolic link: remove it"},
      {"a FIFO", 01777, {"mkfifo", "-m", "600", "tallyup.lck"}, "is not a plain file"},
      {"a folder anyone may write",
       0777,
       {"true"},
       "is in a folder every user may write, where anyone could replace it: take write access "
       "from others or set the folder's sticky bit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UsersBoard board(c.folderMode);
    std::vector<std::string> command = {"env", "-C", board.graphics};
    command.insert(command.end(), c.stranger.begin(), c.stranger.end());
    ASSERT_EQ(runAs(kStranger, command), 0);
    const auto before = snapshotFiles(board.drive.path());
    for (const RunResult& result : eightAtOnce(board)) {
      EXPECT_EQ(result.exitCode, 5);
      EXPECT_EQ(result.standardOutput, "Runtime error 005 at 0031:0004.\r\n");
      EXPECT_EQ(result.standardError, "tallyup: the board's lock " + board.lock() + " " + c.why +
                                          "; nothing written (DOS error 5)\n");
    }
    EXPECT_EQ(snapshotFiles(board.drive.path()), before) << "something was written";
    EXPECT_EQ(board.mostAtOnce(), 0);
  }
}

// The board's own lock file, made open to every user by hand: refused, as
// anyone could hold it.
TEST_F(BoardLock, ALockFileOpenToEveryUserIsRefused) {
  UsersBoard board(0775);
  fixture::writeFile(board.lock(), {});
  chown(board.lock().c_str(), kBoardUser, kBoardUser);
  chmod(board.lock().c_str(), 0444);
  RunResult run = runTallyup(board.run(kBoardUser, "run.log"));
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.standardError, "tallyup: the board's lock " + board.lock() +
                                   " is open to every user: make it mode 440; nothing written "
                                   "(DOS error 5)\n");
}

}  // namespace
