#include "frontends/realtime/typematic.h"

#include <gtest/gtest.h>

#include <vector>

namespace lectern::frontends::realtime {
namespace {

using platform::Key;

constexpr Key kA{'a', 30};
constexpr Key kRight{0, 0x4D};

// The times at which a key held from time 0 repeats, asked for every millisecond.
std::vector<uint64_t> RepeatTimes(uint64_t press_ms, uint64_t until_ms) {
  Typematic typematic;
  typematic.Press(kA, press_ms);
  std::vector<uint64_t> times;
  for (uint64_t now = press_ms; now <= until_ms; ++now) {
    for (int i = typematic.RepeatsDue(now); i > 0; --i) times.push_back(now);
  }
  return times;
}

TEST(Typematic, AHeldKeyRepeatsAfterHalfASecondAtThePcRate) {
  const std::vector<uint64_t> times = RepeatTimes(1000, 1000 + 10500);
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(times.front(), 1500u);
  // 10.9 a second: the period alternates between 91 and 92 ms, never drifting.
  ASSERT_GE(times.size(), 4u);
  EXPECT_EQ(times[1], 1592u);
  EXPECT_EQ(times[2], 1684u);
  EXPECT_EQ(times[3], 1776u);
  for (size_t i = 1; i < times.size(); ++i) {
    const uint64_t gap = times[i] - times[i - 1];
    EXPECT_TRUE(gap == 91 || gap == 92) << "gap " << gap << " before repeat " << i;
  }
  // Ten seconds after the delay: the first repeat plus exactly 109 more.
  EXPECT_EQ(times.size(), 110u);
  EXPECT_EQ(times.back(), 11500u);
}

TEST(Typematic, RepeatsDueAreCountedOnceWhateverTheCallPattern) {
  struct Case {
    const char* what;
    std::vector<uint64_t> asks_ms;  // press at 0
    std::vector<int> due;
  };
  const Case cases[] = {
      {"before the delay", {0, 499}, {0, 0}},
      {"at the delay", {500, 500}, {1, 0}},
      {"late asks catch up", {400, 700}, {0, 3}},
      {"one ask long after", {1418}, {11}},
      // A PC whose player did not read put all but 15 into a full buffer, which dropped them;
      // the skipped ones are not owed later.
      {"at most a buffer's worth", {60000, 60000, 60092}, {15, 0, 1}},
  };
  for (const Case& c : cases) {
    Typematic typematic;
    typematic.Press(kA, 0);
    std::vector<int> due;
    for (uint64_t ask : c.asks_ms) due.push_back(typematic.RepeatsDue(ask));
    EXPECT_EQ(due, c.due) << c.what;
  }
}

TEST(Typematic, NextRepeatTimeFollowsTheSchedule) {
  Typematic typematic;
  EXPECT_EQ(typematic.NextRepeatMs(), std::nullopt);
  EXPECT_EQ(typematic.HeldKey(), std::nullopt);
  typematic.Press(kRight, 200);
  EXPECT_EQ(typematic.HeldKey(), kRight);
  EXPECT_EQ(typematic.NextRepeatMs(), 700u);
  EXPECT_EQ(typematic.RepeatsDue(699), 0);
  EXPECT_EQ(typematic.NextRepeatMs(), 700u);
  EXPECT_EQ(typematic.RepeatsDue(700), 1);
  EXPECT_EQ(typematic.NextRepeatMs(), 792u);
  // Waiting until the time it names always finds a repeat due.
  for (int i = 0; i < 50; ++i) {
    const uint64_t next = *typematic.NextRepeatMs();
    EXPECT_EQ(typematic.RepeatsDue(next - 1), 0);
    EXPECT_EQ(typematic.RepeatsDue(next), 1);
  }
}

TEST(Typematic, AnotherPressRestartsAndAReleaseStops) {
  Typematic typematic;
  typematic.Press(kA, 0);
  EXPECT_EQ(typematic.RepeatsDue(600), 2);
  // A second key pressed while the first is held: it is the one that repeats, after its own
  // delay.
  typematic.Press(kRight, 650);
  EXPECT_EQ(typematic.HeldKey(), kRight);
  EXPECT_EQ(typematic.RepeatsDue(1149), 0);
  EXPECT_EQ(typematic.RepeatsDue(1150), 1);
  typematic.Release();
  EXPECT_EQ(typematic.HeldKey(), std::nullopt);
  EXPECT_EQ(typematic.NextRepeatMs(), std::nullopt);
  EXPECT_EQ(typematic.RepeatsDue(5000), 0);
  // The same key again starts its delay over.
  typematic.Press(kRight, 6000);
  EXPECT_EQ(typematic.RepeatsDue(6499), 0);
  EXPECT_EQ(typematic.RepeatsDue(6500), 1);
}

}  // namespace
}  // namespace lectern::frontends::realtime
