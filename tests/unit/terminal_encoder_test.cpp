#include "platform/posix/terminal_encoder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "console/screen_model.h"
#include "core/run.h"
#include "platform/platform.h"
#include "support/child_process.h"

using namespace core;
using namespace console;
using namespace text;

namespace {

std::string sent;

void collect(const char* bytes, std::size_t count) { sent.append(bytes, count); }

// What xterm-256color's terminfo entry gives: the reset, colours by number.
constexpr char kReset[] = "\x1b(B\x1b[m";
std::string foreground(int colour) {
  return "\x1b[" + std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8) + "m";
}
std::string background(int colour) { return "\x1b[" + std::to_string(40 + colour) + "m"; }

platform::TerminalAbilities abilitiesOf(const char* type) {
  platform::TerminalAbilities abilities;
  platform::readTerminalAbilities(type, STDOUT_FILENO, &abilities);
  return abilities;
}

// The console on an 80 x 25 terminal of a type (xterm-256color unless told)
// whose bytes are collected in `sent`.
void openCollecting(std::uint8_t attribute = 0x07, const char* type = "xterm-256color",
                    CodeSet codeSet = CodeSet::kUtf8, int columns = 80, int rows = 25) {
  sent.clear();
  const platform::TerminalAbilities abilities = abilitiesOf(type);
  platform::startTerminalEncoder(collect, abilities, codeSet, columns);
  openConsoleOn(80, 25, attribute, abilities.addressable ? Mirror::kHostScreen : Mirror::kHostLines,
                columns, rows);
}

void showPath(const std::string& path) {
  showAreaProgress(reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), 0, 0);
}

// The text the terminal is sent, with the renderer's escape sequences (CSI
// sequences, character set choices) and shift-ins taken out.
std::string withoutSequences(const std::string& bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '(') {
      at += 2;
      continue;  // `at` is on the character set's letter
    }
    if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      at += 2;
      while (at < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';')) {
        ++at;
      }
      continue;  // `at` is on the final letter
    }
    if (bytes[at] == '\x0f') continue;
    text += bytes[at];
  }
  return text;
}

TEST(TerminalBytes, ClearIsARealClearInTheCurrentAttribute) {
  openCollecting(0x17);
  showBanner();
  EXPECT_EQ(sent.rfind(kReset + foreground(7) + background(4) + "\x1b[H\x1b[2J", 0), 0u)
      << sent.substr(0, 20);
}

TEST(TerminalBytes, RedrawingTheSamePathSendsNothingAndANewOneOnlyItsChanges) {
  openCollecting();
  showBanner();
  showPath("\\vandor\\files\\one");
  presentConsole();
  sent.clear();
  showPath("\\vandor\\files\\one");
  showPath("\\vandor\\files\\one");
  presentConsole();
  EXPECT_EQ(sent, "");
  // The progress rows go out in frames: the next one sends only the changes.
  showPath("\\vandor\\files\\two");
  presentConsole();
  EXPECT_EQ(withoutSequences(sent), "two");
  showUserProgress(9, 9);
  presentConsole();
  sent.clear();
  showUserProgress(10, 10);
  presentConsole();
  EXPECT_EQ(withoutSequences(sent), "10");
}

TEST(TerminalBytes, CellsAlreadyShownAreSkippedAndSplitTheRun) {
  openCollecting();
  clearScreen();
  writeText("abcd");
  presentConsole();
  sent.clear();
  moveTo(1, 1);
  writeText("XbcY");
  presentConsole();
  EXPECT_EQ(sent, "\x1b[1;1HX\x1b[1;4HY");
}

TEST(TerminalBytes, ColoursMapToTheTerminalsColoursWithAnExplicitBackground) {
  const struct {
    int colour;
    int foreground;  ///< the terminal's colour number
    int background;
    bool blink;
    std::uint8_t startAttribute;
  } cases[] = {{0, 0, 2, false, 0x27},  {1, 4, 2, false, 0x27},   {3, 6, 2, false, 0x27},
               {4, 1, 2, false, 0x27},  {6, 3, 2, false, 0x27},   {7, 7, 2, false, 0x27},
               {8, 8, 2, false, 0x27},  {9, 12, 2, false, 0x27},  {11, 14, 2, false, 0x27},
               {12, 9, 2, false, 0x27}, {14, 11, 2, false, 0x27}, {15, 15, 2, false, 0x27},
               {30, 11, 2, true, 0x27}, {15, 15, 4, false, 0x17}, {15, 15, 1, false, 0x47},
               {15, 15, 6, false, 0x37}};
  for (const auto& c : cases) {
    openCollecting(c.startAttribute);
    setColour(c.colour);
    writeText("x");
    presentConsole();
    EXPECT_EQ(sent, "\x1b[1;1H" + std::string(kReset) + foreground(c.foreground) +
                        background(c.background) + (c.blink ? "\x1b[5m" : "") + "x")
        << c.colour << " on " << int(c.startAttribute);
  }
}

TEST(TerminalBytes, AColourChangeSendsOnlyWhatChangesAndStartsAgainToTakeBlinkingAway) {
  openCollecting();
  clearScreen();
  presentConsole();
  sent.clear();
  setColour(9);
  writeText("a");
  setColour(1);
  writeText("b");
  setColour(25);  // blinking light blue
  writeText("c");
  setColour(9);
  writeText("d");
  presentConsole();
  EXPECT_EQ(sent, foreground(12) + "a" + foreground(4) + "b" + foreground(12) + "\x1b[5mc" +
                      kReset + foreground(12) + background(0) + "d");
}

// What each kind of terminal is sent for the same writes, as its terminfo
// entry gives it: a clear, light blue "x", blue "y" below it, the cursor
// below that, the close.
TEST(TerminalBytes, EachTerminalTypeGetsItsOwnSequences) {
  const struct {
    const char* type;
    const char* bytes;
  } cases[] = {
      {"xterm-256color",
       "\x1b(B\x1b[m\x1b[37m\x1b[40m\x1b[H\x1b[2J\x1b[94mx\x1b[2;1H\x1b[34my\x1b[3;1H"
       "\x1b(B\x1b[m"},
      {"tmux-256color",
       "\x1b[m\x0f\x1b[37m\x1b[40m\x1b[H\x1b[J\x1b[94mx\x1b[2;1H\x1b[34my\x1b[3;1H\x1b[m\x0f"},
      // Eight colours: the bright ones are bold, and bold is only taken away
      // by turning every attribute off.
      {"screen",
       "\x1b[m\x0f\x1b[37m\x1b[40m\x1b[H\x1b[J\x1b[34m\x1b[1mx\x1b[2;1H\x1b[m\x0f\x1b[34m\x1b[40my"
       "\x1b[3;1H\x1b[m\x0f"},
      {"linux",
       "\x1b[m\x0f\x1b[37m\x1b[40m\x1b[H\x1b[J\x1b[34m\x1b[1mx\x1b[2;1H\x1b[m\x0f\x1b[34m\x1b[40my"
       "\x1b[3;1H\x1b[m\x0f"},
      // No colours; the padding of its entry ($<50>, $<5>) is not sent.
      {"vt100", "\x1b[H\x1b[Jx\x1b[2;1Hy\x1b[3;1H"},
      // No cursor addressing: the rows above the cursor as lines.
      {"dumb", "x\ny\n"},
      {"no-such-terminal", "x\ny\n"},
      {"", "x\ny\n"},
  };
  for (const auto& c : cases) {
    openCollecting(0x07, c.type);
    clearScreen();
    setColour(9);
    writeText("x");
    endLine();
    setColour(1);
    writeText("y");
    endLine();
    presentConsole();
    closeConsole();
    EXPECT_EQ(sent, c.bytes) << c.type;
  }
}

TEST(TerminalBytes, DataBytesNeverReachTheTerminalAsControlCharacters) {
  openCollecting();
  clearScreen();
  std::string everyByte;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != 7 && byte != 8 && byte != 10 && byte != 13) everyByte += static_cast<char>(byte);
  }
  writeText(reinterpret_cast<const std::uint8_t*>(everyByte.data()), everyByte.size());
  presentConsole();
  std::string text = withoutSequences(sent);
  for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << static_cast<int>(c);
  EXPECT_NE(text.find("☺☻♥♦♣♠"), std::string::npos);
}

TEST(TerminalBytes, LeavesTheCursorAtTheModelsAndResetsOnlyColourAtClose) {
  openCollecting();
  showBanner();
  EXPECT_EQ(sent.substr(sent.size() - 7), "\x1b[13;1H");
  showPhase("   Compiling ANSI Data....");
  EXPECT_EQ(sent.substr(sent.size() - 7), "\x1b[15;1H");
  sent.clear();
  closeConsole();
  EXPECT_EQ(sent, kReset);
}

// What a signal handler sends when the run is ended or stopped from outside:
// the colour reset and the cursor of the last render, not of later writes.
TEST(TerminalBytes, TheReleaseSequenceResetsColourAndPutsTheCursorWhereTheLastRenderLeftIt) {
  openCollecting();
  char out[platform::kReleaseRoom];
  EXPECT_EQ(std::string(out, platform::releaseSequence(out, true)), kReset);  // no render yet
  moveTo(5, 3);
  writeText("ab");
  presentConsole();
  moveTo(1, 20);
  writeText("not rendered");
  EXPECT_EQ(std::string(out, platform::releaseSequence(out, true)),
            kReset + std::string("\x1b[3;7H"));
  EXPECT_EQ(std::string(out, platform::releaseSequence(out, false)), kReset);
  // Each render leaves its own cursor behind.
  moveTo(2, 9);
  presentConsole();
  EXPECT_EQ(std::string(out, platform::releaseSequence(out, true)),
            kReset + std::string("\x1b[9;2H"));
}

TEST(TerminalBytes, TheToneSoundsBeforeAnyTextOfTheMissingAreaList) {
  openCollecting();
  showBanner();
  sent.clear();
  showMissingAreaList();
  std::size_t bell = sent.find('\a');
  ASSERT_NE(bell, std::string::npos);
  EXPECT_LT(bell, sent.find("\\VANDOR"));
  EXPECT_EQ(withoutSequences(sent.substr(0, bell)), "");
}

TEST(TerminalBytes, ByteSevenSoundsTheBellAndShowsNothing) {
  openCollecting();
  clearScreen();
  sent.clear();
  writeText("a\ab");
  presentConsole();
  EXPECT_EQ(withoutSequences(sent), "ab\a");
}

TEST(BreakKey, WritesCaretCAtTheCursorAfterTheNextWriteAndEndsWith255) {
  auto outcome = testing_support::runInChild([] {
    platform::installBreakHandler();
    // The terminal's bytes go to standard output, which the parent collects.
    platform::startTerminalEncoder(
        [](const char* bytes, std::size_t count) { platform::writeStandardOutput(bytes, count); },
        abilitiesOf("xterm-256color"), CodeSet::kUtf8, 80);
    openConsoleOn(80, 25, 0x07, Mirror::kHostScreen);
    showBanner();
    raise(SIGINT);
    showPath("\\vandor\\files\\one");
    _exit(3);  // not reached: the break ends the run
  });
  EXPECT_EQ(outcome.exitCode, 255);
  std::string text = withoutSequences(outcome.standardOutput);
  // The first write of the progress row (26 blanks from column 25, black) is
  // the last before the break is noticed; "^C" follows at column 51, then the
  // line end.
  EXPECT_EQ(text.find("^C"), text.rfind("^C"));
  EXPECT_NE(outcome.standardOutput.find("\x1b[13;25H" + foreground(0) + std::string(26, ' ') +
                                        "^C\x1b[14;1H"),
            std::string::npos)
      << outcome.standardOutput.substr(outcome.standardOutput.size() - 40);
  EXPECT_EQ(text.find("Gathering"), std::string::npos);
  EXPECT_EQ(outcome.standardOutput.substr(outcome.standardOutput.size() - std::strlen(kReset)),
            kReset);
}

}  // namespace
