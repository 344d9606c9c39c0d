/*
 * Checks how a variable is found in an environment block, an array of "NAME=value" strings that
 * ends with a null pointer. The name asked for is raised to capitals and cut, the entries are
 * compared as they stand, and the first match wins. The helper lookUp builds such a block and
 * returns the value as a string.
 */
#include "core/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace text;
using namespace core;

namespace {

std::string lookUp(std::vector<std::string> entries, const char* name, bool* cut = nullptr) {
  std::vector<const char*> block;
  // The block points into the strings of entries, which is a copy owned by this function and so
  // outlives the lookup.
  for (const auto& entry : entries) block.push_back(entry.c_str());
  block.push_back(nullptr);
  ShortString<255> value;
  // Old content shows whether a lookup without a match empties the value.
  value.assign("stale");
  bool wasCut = lookupEnvironment(block.data(), name, value);
  if (cut != nullptr) *cut = wasCut;
  return std::string(reinterpret_cast<const char*>(value.data()), value.size());
}

TEST(EnvironmentLookup, FollowsTheDosRules) {
  const std::string longValue(300, 'v');
  const std::string name31(31, 'N');
  // "comspec=/lower" is not found, because the name becomes COMSPEC while the entry keeps its
  // small letters.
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

// The caller learns when a value was longer than the 255 characters kept.
TEST(EnvironmentLookup, SaysWhenTheValueWasCut) {
  // 255 characters still fit; 256 is the first length that is cut.
  const struct {
    std::size_t length;
    bool cut;
  } cases[] = {{0, false}, {254, false}, {255, false}, {256, true}, {1000, true}};
  for (const auto& c : cases) {
    // Starting from the opposite answer keeps the check from passing on the initial value.
    bool cut = !c.cut;
    std::string value = lookUp({"COMSPEC=" + std::string(c.length, 'v')}, "comspec", &cut);
    EXPECT_EQ(cut, c.cut) << c.length;
    EXPECT_EQ(value.size(), c.length < 255 ? c.length : 255u) << c.length;
  }
  bool cut = true;
  // The long value belongs to PATH, so its length must not be reported for a name that was not
  // found.
  lookUp({"PATH=" + std::string(300, 'v')}, "comspec", &cut);
  EXPECT_FALSE(cut) << "no entry found";
}

TEST(EnvironmentLookup, NoBlockGivesTheEmptyText) {
  ShortString<255> value;
  value.assign("stale");
  EXPECT_FALSE(lookupEnvironment(nullptr, "comspec", value));
  EXPECT_EQ(value.size(), 0u);
}

}  // namespace
