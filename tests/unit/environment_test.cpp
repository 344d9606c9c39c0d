#include "core/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string lookUp(std::vector<std::string> entries, const char* name) {
  std::vector<const char*> block;
  for (const auto& entry : entries) block.push_back(entry.c_str());
  block.push_back(nullptr);
  ShortString<255> value;
  value.assign("stale");
  lookupEnvironment(block.data(), name, value);
  return std::string(reinterpret_cast<const char*>(value.data()), value.size());
}

TEST(EnvironmentLookup, FollowsTheDosRules) {
  const std::string longValue(300, 'v');
  const std::string name31(31, 'N');
  const struct {
    std::vector<std::string> entries;
    std::string name;
    std::string expected;
  } cases[] = {
      {{"PATH=/bin", "COMSPEC=/usr/bin/dosrun"}, "comspec", "/usr/bin/dosrun"},
      {{"comspec=/lower"}, "comspec", ""},
      {{"Comspec=/mixed", "COMSPEC=/upper"}, "comspec", "/upper"},
      {{"COMSPEC=/first", "COMSPEC=/second"}, "comspec", "/first"},
      {{"COMSPECX=/longer", "XCOMSPEC=/prefixed"}, "comspec", ""},
      {{"COMSPECX=/longer", "COMSPEC=/exact"}, "comspec", "/exact"},
      {{"COMSPEC=" + longValue}, "comspec", longValue.substr(0, 255)},
      {{"COMSPEC="}, "comspec", ""},
      {{"COMSPEC=a=b c"}, "comspec", "a=b c"},
      {{}, "comspec", ""},
      {{"PATH=/bin"}, "comspec", ""},
      // Only a to z are raised; other bytes compare as they are.
      {{"MY_VAR1=x"}, "my_var1", "x"},
      {{"\x8e=raised", "\x84=kept"}, "\x84", "kept"},
      {{"\x84x=lower", "\x84X=upper"}, "\x84x", "upper"},
      // The name is cut to 31 characters before "=" is appended.
      {{name31 + "=cut"}, name31 + "TAIL", "cut"},
      {{name31 + "TAIL=whole"}, name31 + "TAIL", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lookUp(c.entries, c.name.c_str()), c.expected) << c.name;
  }
}

TEST(EnvironmentLookup, NoBlockGivesTheEmptyText) {
  ShortString<255> value;
  value.assign("stale");
  lookupEnvironment(nullptr, "comspec", value);
  EXPECT_EQ(value.size(), 0u);
}

}  // namespace
