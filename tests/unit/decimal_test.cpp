/*
 * Checks that formatDecimal writes a signed 64-bit number in its shortest form, from zero to both
 * ends of the range.
 */
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace text;

namespace {

// The result of formatDecimal bounds the text, so stray bytes after the last digit would show up
// as a mismatch.
std::string render(std::int64_t value) {
  char out[kDecimalRoom];
  return std::string(out, formatDecimal(value, out));
}

TEST(FormatDecimal, LeastWidthWithSign) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1024, "1024"},
      {-1, "-1"},
      {-32768, "-32768"},
      {65535, "65535"},
      {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"},
      {70000, "70000"},
      {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.value), c.text) << c.value;
}

}  // namespace
