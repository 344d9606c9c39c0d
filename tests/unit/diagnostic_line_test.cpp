/*
 * Checks how text from outside is made fit for a one-line diagnostic, and how a text is read as a
 * whole number of seconds. Diagnostics are built by lineFor and compared as whole lines, so
 * prefix, escaping and suffix are tested together.
 */
#include "core/diagnostic_line.h"

#include <gtest/gtest.h>

#include <string>

#include "core/wait_limit.h"

namespace {

// The order start, add, end builds the line from left to right: "x" becomes "tallyup: x (DOS error
// 3)\n". The size is passed along, so a zero byte inside the text is escaped instead of ending it.
std::string lineFor(const std::string& outside) {
  core::DiagnosticLine line;
  core::startDiagnostic(line);
  core::addOutsideText(line, outside.data(), outside.size());
  core::endDiagnostic(line, 3);
  return std::string(line.bytes, line.length);
}

TEST(DiagnosticLine, OutsideTextIsPlainUtf8WithEverythingElseEscaped) {
  struct Case {
    std::string outside, shown;
  };
  // A character is accepted or escaped as a whole. The bytes E2 82 AC pass unchanged, while C2 85
  // is well-formed UTF-8 and still has both its bytes escaped.
  const Case cases[] = {
      {"/srv/bbs/c/VANDOR", "/srv/bbs/c/VANDOR"},
      {"tab\there", "tab\\x09here"},
      {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x98\x80", "gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"cp437 \x82 \xff", "cp437 \\x82 \\xff"},
      {"c1 \xc2\x85", "c1 \\xc2\\x85"},                // a C1 control
      {"long form \xc0\xaf", "long form \\xc0\\xaf"},  // an overlong slash
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      // What steers a terminal or the line's direction, as bytes or as
      // characters, and the characters beside them that stay.
      {"csi \x9b"
       "2J",
       "csi \\x9b2J"},
      {"csi \xc2\x9b"
       "2J",
       "csi \\xc2\\x9b2J"},
      {"\xc2\x9f\xc2\xa0", "\\xc2\\x9f\xc2\xa0"},
      {"rlo \xe2\x80\xae.txt", "rlo \\xe2\\x80\\xae.txt"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad",
       "\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"},
      {"\xe2\x81\xa6\xe2\x81\xa9", "\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
      {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c"},
      {"line\xe2\x80\xa8para\xe2\x80\xa9", "line\\xe2\\x80\\xa8para\\xe2\\x80\\xa9"},
      {"\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b",
       "\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xd8\x9b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineFor(c.outside), "tallyup: " + c.shown + " (DOS error 3)\n") << c.shown;
  }
}

TEST(DiagnosticLine, APathTooLongForTheLineIsCutButTheEndStays) {
  // A 0x01 byte takes four characters once escaped, so the text outgrows the line many times over.
  const std::string huge(3 * core::kDiagnosticRoom, '\x01');
  const std::string line = lineFor(huge);
  EXPECT_LE(line.size(), core::kDiagnosticRoom);
  // The suffix is 15 characters long, line end included, and must survive the cut whole.
  EXPECT_EQ(line.substr(line.size() - 15), " (DOS error 3)\n");
}

TEST(WaitLimit, OnlyDigitsAreWholeSeconds) {
  struct Case {
    const char* value;
    bool whole;
    std::uint64_t seconds;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"2", true, 2},
      {"600", true, 600},
      {"007", true, 7},
      {"", false, 99},
      {"-1", false, 99},
      {"2.5", false, 99},
      {" 2", false, 99},
      {"2s", false, 99},
      {"+3", false, 99},
      {"99999999999999999999999", true, core::kLongestLockWaitSeconds},
  };
  for (const Case& c : cases) {
    text::ShortString<255> value;
    value.assign(c.value);
    // 99 marks a result that was not written: refused values must leave it alone. The long row of
    // nines exceeds 64 bits, yet is accepted and held to the limit.
    std::uint64_t seconds = 99;
    EXPECT_EQ(core::parseWholeSeconds(value, &seconds), c.whole) << c.value;
    EXPECT_EQ(seconds, c.seconds) << c.value;
  }
}

}  // namespace
