// The player's clock kept to real time, and passes held to their rate, over times passed in.
#include "frontends/realtime/pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace lectern::frontends::realtime {
namespace {

// One idle moment: the player's clock, the real time it is paced at, and the sleep asked for.
struct Step {
  uint64_t clock_ms;
  uint64_t now_ms;
  uint64_t sleep_ms;
};

TEST(ClockPacer, SleepsUntilRealTimeHasCaughtUpWithThePlayersClock) {
  struct Case {
    const char* what;
    uint64_t start_clock_ms;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"wait steps on time", 0, {{10, 1000, 10}, {20, 1010, 10}, {30, 1020, 10}}},
      // A caller that woke late sleeps less next time: the pace is the wall's, not per step.
      {"a late wake-up is made up", 0, {{10, 1000, 10}, {20, 1013, 7}, {30, 1020, 10}}},
      {"spin polls of 1 ms", 0, {{1, 1000, 1}, {2, 1000, 2}, {3, 1002, 1}}},
      // A blocking read waited in real time already: the clock it ends on stands for now.
      {"after a blocking read", 5000, {{5010, 1000, 10}, {5020, 1010, 10}}},
      // Further behind than the most lag (a long computation): no rush of short steps follows.
      {"far behind is not hurried", 0, {{10, 1200, 0}, {20, 1200, 10}, {30, 1210, 10}}},
      {"a little behind is made up",
       0,
       {{10, 1040, 0}, {20, 1040, 0}, {30, 1040, 0}, {60, 1040, 20}}},
  };
  for (const Case& c : cases) {
    ClockPacer pacer;
    pacer.Restart(c.start_clock_ms, 1000);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      EXPECT_EQ(pacer.SleepMs(step.clock_ms, step.now_ms), step.sleep_ms)
          << c.what << ", step " << i;
    }
  }
}

TEST(PassLimiter, HoldsPassesToTheirRateWithoutMakingUpForLongPauses) {
  PassLimiter thousand(1000);
  EXPECT_EQ(thousand.SleepUs(10'000'000), 0u);  // the first pass starts at once
  EXPECT_EQ(thousand.SleepUs(10'000'200), 800u);
  EXPECT_EQ(thousand.SleepUs(10'002'000), 0u);
  EXPECT_EQ(thousand.SleepUs(10'002'100), 900u);

  // After a pause longer than the most lag, passes go on at the rate from now, rather than
  // running the missed ones back to back.
  PassLimiter hundred(100);
  EXPECT_EQ(hundred.SleepUs(0), 0u);
  EXPECT_EQ(hundred.SleepUs(1'000'000), 0u);
  EXPECT_EQ(hundred.SleepUs(1'000'001), 9'999u);
  // A short pause is made up.
  PassLimiter behind(100);
  EXPECT_EQ(behind.SleepUs(0), 0u);
  EXPECT_EQ(behind.SleepUs(30'000), 0u);
  EXPECT_EQ(behind.SleepUs(30'000), 0u);
  EXPECT_EQ(behind.SleepUs(30'000), 0u);
  EXPECT_EQ(behind.SleepUs(30'000), 10'000u);

  // A new lesson starts its first pass at once.
  thousand.Restart();
  EXPECT_EQ(thousand.SleepUs(10'002'200), 0u);

  // Without a limit nothing waits; above a million a second, a pass still takes a microsecond.
  PassLimiter unlimited(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(unlimited.SleepUs(5), 0u);
  PassLimiter fastest(5'000'000);
  EXPECT_EQ(fastest.SleepUs(1'000'000), 0u);
  EXPECT_EQ(fastest.SleepUs(1'000'000), 1u);
}

}  // namespace
}  // namespace lectern::frontends::realtime
