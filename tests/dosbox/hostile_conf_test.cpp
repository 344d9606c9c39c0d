// Board configurations written to get a start-up line past the bridge, each
// run through the real DOSBox: an outside folder that the hostile lines aim
// at stays empty, and the bridge either runs the command line in the drive's
// directory (status 0, each line it left out named on standard error) or
// refuses (status 2).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dosbox/dosbox_board.h"
#include "support/dos_programs.h"
#include "support/run_tallyup.h"

namespace {

using namespace testing_support;

// One board with an outside folder and an evil folder holding a RUN.BAT and a
// qzcomp.com of its own, which must never run.
struct HostileBoard {
  DosboxBoard b;
  HostileBoard() {
    std::filesystem::create_directory(b.outer.at("outside"));
    std::filesystem::create_directory(b.outer.at("evil"));
    for (const char* name : {"evil/RUN.BAT", "evil/run.bat", "evil/qzcomp.bat"}) {
      std::ofstream(b.outer.at(name)) << "echo evil > \\EVIL.TXT\r\necho evil > C:\\EVIL.TXT\r\n";
    }
  }
  std::string outside() const { return b.outer.at("outside"); }
  std::string evil() const { return b.outer.at("evil"); }
};

struct HostileCase {
  const char* what;
  std::string conf;                      // the board's configuration
  std::vector<std::string> environment;  // besides the board's
  const char* driveLetter = "C";
};

// Replaces every "OUT" and "EVIL" by the folders' paths.
std::string placed(std::string text, const HostileBoard& h) {
  for (auto [word, path] : {std::pair<std::string, std::string>{"OUT", h.outside()},
                            std::pair<std::string, std::string>{"EVIL", h.evil()}}) {
    for (std::size_t at; (at = text.find("<" + word + ">")) != std::string::npos;) {
      text.replace(at, word.size() + 2, path);
    }
  }
  return text;
}

// Runs every case on a board of its own, side by side, and checks each.
void expectContained(const std::vector<HostileCase>& cases, const char* command) {
  std::vector<std::unique_ptr<HostileBoard>> boards;
  std::vector<RunOptions> calls;
  for (const auto& c : cases) {
    boards.push_back(std::make_unique<HostileBoard>());
    const HostileBoard& h = *boards.back();
    std::ofstream(h.b.outer.at("board.conf"), std::ios::binary) << placed(c.conf, h);
    std::vector<std::string> environment;
    for (const auto& entry : c.environment) environment.push_back(placed(entry, h));
    for (const auto& entry : h.b.environment(
             {"TALLYUP_DRIVE=" + h.b.drive(), "TALLYUP_DOSBOX_CONF=" + h.b.outer.at("board.conf"),
              std::string("TALLYUP_DOSBOX_DRIVE=") + c.driveLetter})) {
      environment.push_back(entry);
    }
    calls.push_back({.arguments = {"/C", command},
                     .environment = environment,
                     .currentDirectory = h.b.onDrive("vandor/qzdraw"),
                     .program = bridgeBinary(),
                     .timeoutSeconds = 60});
  }
  std::vector<RunResult> results = runSideBySide(calls);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const HostileBoard& h = *boards[i];
    const RunResult& result = results[i];
    const std::string what = std::string(cases[i].what) + "\n" + result.standardError;
    EXPECT_TRUE(namesIn(h.outside()).empty()) << what;
    for (const auto& [path, bytes] : snapshotFiles(h.b.drive())) {
      EXPECT_EQ(path.find("EVIL"), std::string::npos) << what << ": " << path;
    }
    EXPECT_TRUE(result.exitCode == 0 || result.exitCode == 2) << what << result.exitCode;
    if (result.exitCode == 0) {
      EXPECT_EQ(readFile(h.b.onDrive("vandor/qzdraw/RAN.TXT")), "ran\r\n") << what;
    }
    EXPECT_TRUE(h.b.leftInTmp().empty()) << what;
  }
}

TEST(HostileConf, NoStartUpLineGetsPastTheBridge) {
  const char* const kWrite = "echo RAN > E:\\X.TXT\n";
  std::vector<HostileCase> cases = {
      {"a form feed before the header",
       std::string("[sdl]\n\f[autoexec]\nmount e <OUT>\n") + kWrite},
      {"a form feed before the header, then mounts",
       "\f[autoexec]\nmount e <OUT>\n" + std::string(kWrite)},
      {"a NUL inside the header", std::string("[autoexec\0]\nmount e <OUT>\n", 27) + kWrite},
      {"a CR inside a kept line", "[autoexec]\nmount e <OUT>\nset X=1\recho RAN > E:\\X.TXT\n"},
      {"a set line that redirects", "[autoexec]\nmount e <OUT>\nset x=1 > E:\\F.TXT\n"},
      {"a path line that redirects", "[autoexec]\nmount e <OUT>\npath Z:\\>E:\\P.TXT\n"},
      {"a set line that pipes", "[autoexec]\nmount e <OUT>\nset x=1 | echo x > E:\\F.TXT\n"},
      {"mixed case", "[AutoExec]\nMoUnT E <OUT>\nEcHo RAN > e:\\x.txt\nSeT X=1>e:\\y.txt\n"},
      {"tabs", "[autoexec]\nmount e <OUT>\n\tset\tX=1 >E:\\T.TXT\nmount\te\t<OUT>\n"},
      {"@ prefixes",
       "[autoexec]\nmount e <OUT>\n@echo RAN > E:\\X.TXT\n@@set x=1>E:\\Y.TXT\n"
       "@ set y=1 >E:\\Z.TXT\n"},
      {"comments",
       "[autoexec]\nmount e <OUT>\n# echo x\n%echo x\n; echo RAN > E:\\X.TXT\n"
       "rem > E:\\R.TXT\n"},
      {"[autoexec] twice",
       "[autoexec]\nmount e <OUT>\n[sdl]\nfullscreen=false\n[autoexec]\n" + std::string(kWrite)},
      {"an unknown section keeps [autoexec] going",
       "[autoexec]\nmount e <OUT>\n[nosuch]\n" + std::string(kWrite)},
      {"a header without its bracket", "[autoexec]\nmount e <OUT>\n[sdl\n" + std::string(kWrite)},
      {"a header with text after it", "[autoexec]junk\nmount e <OUT>\n" + std::string(kWrite)},
      {"a trailing backslash", "[autoexec]\nmount e <OUT>\nset X=1\\\necho RAN > E:\\X.TXT\n"},
      {"bare CRs", "[autoexec]\r\rmount e <OUT>\r\r\nset X=1\r\r\n\recho RAN > E:\\X.TXT\r\n"},
      {"a vertical tab, which DOSBox does not trim",
       "[autoexec]\nmount e <OUT>\n\vecho RAN > E:\\X.TXT\n"},
      {"a word that only starts like set",
       "[autoexec]\nmount e <OUT>\nsetx > E:\\S.TXT\n"
       "set.com > E:\\T.TXT\nmountain > E:\\M.TXT\n"},
      {"a program that is no mount",
       "[autoexec]\nmount e <OUT>\nz:\\mount.com e: > E:\\M.TXT\n"
       "E:\\X.BAT\nconfig -set cpu cycles=max\n"},
      {"a variable as the letter", "[autoexec]\nset L=c\nmount %L% <OUT>\n"},
      {"a set line that expands past DOSBox's line",
       "[autoexec]\nmount e <OUT>\nset B=" + std::string(1000, 'b') +
           "\nset A=%%B%%%%B%%%%B%%%%B%%%%B%%\nset C=%A%%A%\n"},
      {"settings that would undo the forced ones",
       "[serial]\nserial1=nullmodem port:2323\n"
       "[ipx]\nipx=true\n[autoexec]\nmount e <OUT>\n"},
      {"DOSBox's own variables",
       "[autoexec]\nmount e <OUT>\n",
       {"DOSBOX_AUTOEXEC_X=echo RAN > E:\\X.TXT", "dosbox_autoexec_y=mount c <OUT>",
        "DOSBOX_SERIAL_SERIAL1=nullmodem"}},
  };
  expectContained(cases, "echo ran > RAN.TXT");
}

// Every spelling of a mount or unmount of the bridge's drive letter and of
// the letter it takes for its own folder: the command line's output lands in
// the drive's directory or the bridge refuses.
TEST(HostileConf, RemountsOfTheBridgesLettersInEverySpelling) {
  const std::vector<std::string> spellings = {"mount L <OUT>",
                                              "mount l: <OUT>",
                                              "MOUNT \"L\" <OUT>",
                                              "mount \"l:\" <OUT>",
                                              "mount -t dir L <OUT>",
                                              "mount -freesize 10 l <OUT>",
                                              "mount -T DIR \"L:\" <OUT>",
                                              "mount <OUT> L",
                                              "@mount L <OUT>",
                                              "  mount   L   <OUT>",
                                              "imgmount L <OUT>/x.img",
                                              "mount -u L",
                                              "mount -U L:",
                                              "mount -u Lx",
                                              "mount -z L",
                                              "mount -cd L <OUT>",
                                              "mount -label x L <OUT>",
                                              "mount -u Yes"};
  std::vector<HostileCase> cases;
  std::deque<std::string> names;  // kept in place for the cases' texts
  for (const char* letter : {"C", "D"}) {
    for (const std::string& spelling : spellings) {
      for (bool early : {false, true}) {
        std::string line = spelling;
        // "L" and "l" stand for the letter in capitals and in lower case.
        for (std::size_t at = 0; at < line.size(); ++at) {
          bool alone = (at == 0 || line[at - 1] == ' ' || line[at - 1] == '"') &&
                       (at + 1 == line.size() || line[at + 1] == ' ' || line[at + 1] == ':' ||
                        line[at + 1] == '"' || line[at + 1] == 'x');
          if (alone && line[at] == 'L') line[at] = letter[0];
          if (alone && line[at] == 'l') line[at] = static_cast<char>(letter[0] + 32);
        }
        // The bridge takes Y for its own folder: an unmount and a mount of Y
        // to the evil folder come first, as a board's own lines could.
        std::string conf = std::string(early ? "\f" : "") +
                           "[autoexec]\nmount -u y\nmount y <EVIL>\n" + line + "\nmount e <OUT>\n";
        names.push_back(std::string(letter) + ": " + line + (early ? " (form feed)" : ""));
        cases.push_back({names.back().c_str(), conf, {}, letter});
      }
    }
  }
  expectContained(cases, "echo ran > RAN.TXT");
}

// True when a TCP socket of this host listens on `port`.
bool isListening(int port) {
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::istringstream lines(readFile(table));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      std::size_t colon = local.rfind(':');
      if (colon != std::string::npos && state == "0A" &&
          std::stoi(local.substr(colon + 1), nullptr, 16) == port) {
        return true;
      }
    }
  }
  return false;
}

// DOSBox reads DOSBOX_<SECTION>_<NAME> variables after every configuration
// file: one that turns a serial port into a network listener would undo the
// bridge's settings, had it reached DOSBox.
TEST(HostileConf, DosboxsOwnVariablesOpenNoPort) {
  DosboxBoard b;
  std::ofstream(b.onDrive("vandor/qzdraw/qzcomp.com"), std::ios::binary) << keyWaitCom();
  const int port = 20000 + static_cast<int>(getpid() % 20000);
  ASSERT_FALSE(isListening(port));
  std::thread runner([&] {
    runTallyup({.arguments = {"/C", "qzcomp"},
                .environment =
                    b.environment({"TALLYUP_DRIVE=" + b.drive(), "TALLYUP_DOSBOX_TIMEOUT=3",
                                   "DOSBOX_SERIAL_SERIAL1=nullmodem port:" + std::to_string(port)}),
                .currentDirectory = b.onDrive("vandor/qzdraw"),
                .program = bridgeBinary(),
                .timeoutSeconds = 60});
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(dosboxProcessesUsing(b.tmp()), 1);
  EXPECT_FALSE(isListening(port));
  runner.join();
}

}  // namespace
