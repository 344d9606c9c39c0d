#include "platform/temporary_name.h"

#include <gtest/gtest.h>

namespace {

using platform::temporaryOwner;

TEST(TemporaryName, TheTextAfterTheFilesNameGivesItsOwnerAndCount) {
  const struct {
    const wchar_t* afterName;
    int ownerDigits;
    bool ignoreCase;
    long long owner;
    unsigned long count;
  } cases[] = {
      {L".tallyup-tmp", 9, false, 0, 0},            // the fixed name of earlier versions
      {L".1234-7.tallyup-tmp", 9, false, 1234, 7},  // a run's own
      {L".1234-7.TALLYUP-TMP", 9, false, -1, 0},    // case counts where names keep it
      {L".1234-7.TALLYUP-TMP", 10, true, 1234, 7},  // and not where they ignore it
      {L".4294967295-1.tallyup-tmp", 10, true, 4294967295LL, 1},
      {L".4294967295-1.tallyup-tmp", 9, false, -1, 0},  // more digits than the host's ids
      {L".-1.tallyup-tmp", 9, false, -1, 0},
      {L".12-.tallyup-tmp", 9, false, -1, 0},
      {L".12-3.tallyup-tmpx", 9, false, -1, 0},
      {L".bak", 9, false, -1, 0},
  };
  for (const auto& c : cases) {
    unsigned long count = 99;
    EXPECT_EQ(temporaryOwner(c.afterName, c.ownerDigits, c.ignoreCase, &count), c.owner)
        << static_cast<const void*>(c.afterName);
    if (c.owner >= 0) {
      EXPECT_EQ(count, c.count);
    }
  }
  unsigned long count = 0;
  EXPECT_EQ(temporaryOwner(".42-3.tallyup-tmp", 9, false, &count), 42);
  EXPECT_EQ(count, 3u);
}

bool alive(long long owner) { return owner == 77; }

TEST(TemporaryName, InUseWhileItsProcessLivesOrWhenThisProcessNamedIt) {
  EXPECT_FALSE(platform::temporaryInUse(0, 0, 10, 2, alive));   // the fixed name
  EXPECT_TRUE(platform::temporaryInUse(77, 5, 10, 2, alive));   // a live run's
  EXPECT_FALSE(platform::temporaryInUse(78, 5, 10, 2, alive));  // an ended run's
  EXPECT_TRUE(platform::temporaryInUse(10, 2, 10, 2, alive));   // this run's own
  EXPECT_FALSE(platform::temporaryInUse(10, 3, 10, 2, alive));  // an earlier run with this id
}

}  // namespace
