// Names come from callers (user names) and uploaders (file names): their line
// end, end-of-file and escape bytes reach every bulletin as blanks, so no name
// can add a line, a script command, an end of file or an escape sequence.
// Every other byte goes out as it stands.
#include <gtest/gtest.h>

#include <string>

#include "board/board_writer.h"
#include "support/expected_bulletins.h"
#include "support/run_tallyup.h"
#include "support/temp_drive.h"
#include "support/text_lines.h"

namespace {

using namespace testing_support;

// Each byte 10, 13, 26 and 27 as a blank.
std::string blanked(std::string name) {
  for (char& c : name) {
    if (c == '\n' || c == '\r' || c == '\x1a' || c == '\x1b') c = ' ';
  }
  return name;
}

std::size_t countOf(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

TEST(NamesInBulletins, LineEndEndOfFileAndEscapeBytesBecomeBlanks) {
  const struct {
    const char* what;
    std::string uploader, downloader, caller, file;
  } cases[] = {
      {"line feed", "Up\nLoader", "\nDown", "Caller\n", "F\nX.ZIP"},
      {"carriage return", "Up\rLoader", "\rDown", "Caller\r", "F\rX.ZIP"},
      {"end of file", "Up\x1aLoader",
       "\x1a"
       "Down",
       "Caller\x1a", "F\x1aX.ZIP"},
      {"escape", "Up\x1b[2JLoader", "\x1b[31mDown", "Caller\x1b", "F\x1b[5mX.ZIP"},
      {"all four", "\r\n\x1a\x1b", "A\x1b\x1a\n\rB", "\n\n\n\n", "\x1b\x1b\r\n.ZIP"},
      {"a script command in a name", "Dana\r\nTXT,1,1,INJECTED", "Bob", "Cy", "F.ZIP"},
      // Neighbouring control bytes and high bytes are kept as they are.
      {"other bytes", std::string("Tab\tBell\a", 9), "\x0b\x0c\x19\x1c", "\x7f\xff\x80",
       std::string("Z\0Y.ZIP", 7)},
  };
  for (const auto& c : cases) {
    TempDrive drive;
    fixture::Board b;
    b.areas = {{"\\vandor\\files\\one", {{"ONE.ZIP", 1000, 3}, {c.file, 2000, 9}}}};
    b.users = {
        {"Reserved", 0, 0, 0}, {c.uploader, 1, 9, 0}, {c.downloader, 2, 0, 9}, {c.caller, 9, 0, 0}};
    fixture::writeBoard(drive.path(), b);

    auto run = runTallyup({.drive = drive.path()});
    ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.standardOutput;

    const BulletinValues values{blanked(c.uploader),
                                blanked(c.downloader),
                                blanked(c.caller),
                                blanked(c.file),
                                2,
                                2,
                                " K",
                                12,
                                0};
    const std::string graphics = drive.at("vandor/english/graphics/");
    EXPECT_EQ(readFile(graphics + "tallyup.asc"), expectedAsciiBulletin(values)) << c.what;
    const std::string script = readFile(graphics + "tallyup.tqz");
    EXPECT_EQ(script, expectedScreenScript(values)) << c.what;
    EXPECT_EQ(countOf(script, "\n"), 41u) << c.what;
    EXPECT_EQ(countOf(script, "\r"), 41u) << c.what;

    // The ANSI bulletin: its first eight lines (the logo) hold no name; the
    // rest is compared whole, and it keeps its 23 lines.
    const std::string ansi = readFile(graphics + "tallyup.ans");
    const std::string tail = expectedAnsiFromNotice(values);
    ASSERT_GE(ansi.size(), tail.size()) << c.what;
    EXPECT_EQ(ansi.substr(ansi.size() - tail.size()), tail) << c.what;
    EXPECT_EQ(countOf(ansi, "\n"), 23u) << c.what;
    EXPECT_EQ(countOf(ansi, "\x1a"), 0u) << c.what;
    EXPECT_EQ(countOf(ansi, "\x1b"), countOf(ansi, "\x1b[")) << c.what;
  }
}

}  // namespace
