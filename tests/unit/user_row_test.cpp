// The user row redrawn over an untouched screen writes its index into the
// model only when something can see it. Whatever looks next (the model
// itself, a later write, a clear, a frame, the break key, the close) must find
// exactly what drawing every row at once would have left.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "console/renderer.h"
#include "console/screen_model.h"
#include "core/run.h"
#include "platform/platform.h"
#include "platform/posix/terminal_encoder.h"
#include "support/child_process.h"
#include "support/model_state.h"

using namespace console;

namespace {

// Indexes as a scan gives them, growing through new digit counts, and then a
// smaller one, which cannot cover the one before.
const std::vector<std::int64_t> kIndexes = {1,   2,     9,      10,     11, 99, 100,
                                            101, 99999, 100000, 100001, 7,  8,  1000000000000};

TEST(UserRow, WhateverLooksNextFindsTheRowAsIfEachIndexWereDrawnAtOnce) {
  const struct {
    const char* what;
    std::function<void()> then;
  } looks[] = {
      {"the model", [] {}},
      {"a phase message (which scrolls a 16-row screen)",
       [] { showPhase("   Compiling ANSI Data...."); }},
      {"a write over the index",
       [] {
         moveTo(22, 15);
         setColour(12);
         writeText("x");
       }},
      {"a write elsewhere, then more users",
       [] {
         moveTo(1, 1);
         writeText("y");
         showUserProgress(2000000000000, 2000000000000);
       }},
      {"a clear", [] { clearScreen(); }},
      {"a new screen", [] { openConsoleOn(80, 25, 0x07, Mirror::kNone); }},
  };
  const struct {
    int columns, rows;
  } screens[] = {{80, 25}, {80, 16}, {41, 20}, {40, 25}, {80, 15}};
  for (const auto& size : screens) {
    for (const auto& look : looks) {
      std::string held, atOnce;
      for (bool touch : {false, true}) {
        openConsoleOn(size.columns, size.rows, 0x17, Mirror::kNone);
        showBanner();
        for (std::size_t at = 0; at + 1 < kIndexes.size(); ++at) {
          // A console call between two rows makes the second draw its label
          // and index at once.
          if (touch) moveTo(1, 1);
          showUserProgress(kIndexes[at], kIndexes[at]);
        }
        look.then();
        if (touch) moveTo(1, 1);
        showUserProgress(kIndexes.back(), kIndexes.back());
        (touch ? atOnce : held) = testing_support::modelState();
      }
      EXPECT_EQ(held, atOnce) << size.columns << " x " << size.rows << ", then " << look.what;
    }
  }
}

// The rows of the records one read brought are drawn at once: the same
// screen, bells and scrolls as drawing them one by one, also where a row
// scrolls or rings on every redraw.
TEST(UserRow, RowsDrawnAsARunEqualRowsDrawnOneByOne) {
  const std::string paths[] = {"\\a", "\\bell\a", "\\line\n"};
  const struct { int columns, rows; } screens[] = {{80, 25}, {80, 13}, {40, 25}};
  for (const auto& size : screens) {
    for (const std::string& path : paths) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(path.data());
      std::string state[2];
      for (int oneByOne = 0; oneByOne < 2; ++oneByOne) {
        openConsoleOn(size.columns, size.rows, 0x07, Mirror::kNone);
        const std::uint64_t bells = screenModel().bells, scrolls = screenModel().scrolls;
        showBanner();
        showAreaProgress(bytes, path.size(), 0, 0);
        if (oneByOne) {
          for (int time = 0; time < 5; ++time) showAreaProgress(bytes, path.size(), 0, 0);
          for (int index = 1; index <= 130; ++index) showUserProgress(index, index);
        } else {
          showAreaProgress(bytes, path.size(), 1, 5);
          showAreaProgress(bytes, path.size(), 1, 0);
          showUserProgress(1, 1);
          showUserProgress(2, 99);
          showUserProgress(7, 6);
          showUserProgress(100, 130);
        }
        state[oneByOne] = testing_support::modelState() + "," +
                          std::to_string(screenModel().bells - bells) + "," +
                          std::to_string(screenModel().scrolls - scrolls);
      }
      EXPECT_EQ(state[0], state[1]) << size.columns << " x " << size.rows << ", " << path;
    }
  }
}

// The text the terminal is sent, its escape sequences (CSI sequences,
// character set choices) and shift-ins taken out.
std::string withoutSequences(const std::string& bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '(') {
      at += 2;
      continue;
    }
    if (bytes[at] == '\x1b' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
      at += 2;
      while (at < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';')) {
        ++at;
      }
      continue;
    }
    if (bytes[at] == '\x0f') continue;
    text += bytes[at];
  }
  return text;
}

// The console on an 80 x 25 xterm-256color terminal in UTF-8 whose bytes go
// to standard output, in a child; `body` draws after the banner.
testing_support::ChildOutcome drawInChild(const std::function<void()>& body) {
  return testing_support::runInChild([&body] {
    platform::installBreakHandler();
    platform::TerminalAbilities abilities;
    platform::readTerminalAbilities("xterm-256color", STDOUT_FILENO, &abilities);
    platform::startTerminalEncoder(
        [](const char* bytes, std::size_t count) { platform::writeStandardOutput(bytes, count); },
        abilities, text::CodeSet::kUtf8, 80);
    openConsoleOn(80, 25, 0x07, Mirror::kHostScreen);
    showBanner();
    body();
    _exit(3);
  });
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(UserRow, AFrameShowsTheIndexOfItsMoment) {
  auto outcome = drawInChild([] {
    // The frame after the banner was long ago: the next look at the clock,
    // at the 32nd offer, finds a frame due, and only then.
    platform::sleepMilliseconds(2 * kFrameMilliseconds);
    for (int index = 1; index <= 40; ++index) showUserProgress(index, index);
    platform::writeStandardOutput("|", 1);
    presentConsole();
    _exit(0);
  });
  ASSERT_EQ(outcome.exitCode, 0);
  const std::size_t bar = outcome.standardOutput.rfind('|');
  ASSERT_NE(bar, std::string::npos);
  EXPECT_TRUE(endsWith(withoutSequences(outcome.standardOutput.substr(0, bar)),
                       "Searching User # " + std::to_string(kOffersPerClockLook)))
      << withoutSequences(outcome.standardOutput.substr(0, bar));
  // The next frame sends the digits that changed since.
  EXPECT_EQ(withoutSequences(outcome.standardOutput.substr(bar + 1)), "40");
}

TEST(UserRow, TheBreakAndTheEndShowTheLastIndex) {
  auto broken = drawInChild([] {
    for (int index = 1; index <= 10; ++index) showUserProgress(index, index);
    raise(SIGINT);
    showUserProgress(11, 11);
  });
  EXPECT_EQ(broken.exitCode, 255);
  // The row as the model holds it, then "^C" at the cursor on the row below.
  EXPECT_NE(broken.standardOutput.find("\x1b[15;4H"), std::string::npos);
  EXPECT_TRUE(endsWith(withoutSequences(broken.standardOutput), "Searching User # 11^C"))
      << withoutSequences(broken.standardOutput);
  EXPECT_NE(broken.standardOutput.find("11\x1b[16;1H^C"), std::string::npos);

  auto ended = drawInChild([] {
    for (int index = 1; index <= 10; ++index) showUserProgress(index, index);
    core::endRun(0);
  });
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_TRUE(endsWith(withoutSequences(ended.standardOutput), "Searching User # 10"))
      << withoutSequences(ended.standardOutput);
}

}  // namespace
