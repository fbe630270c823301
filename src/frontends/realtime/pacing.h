// Keeping a player in step with real time, for every front-end that a person watches.
//
// The player's clock moves only by its wait steps and spin polls (and by a blocking read, which
// the front-end moves on by the time it waited). A real-time front-end sleeps at each idle moment
// until the real time that the clock stands for has come, so the lesson keeps pace with the wall
// and waiting costs nothing. Passes of a frame that never waits are held to a rate, so such a
// frame cannot take a whole core.
//
// Nothing here reads a clock or sleeps: the caller passes the time in and sleeps for what it is
// told, on whatever its own event loop waits on.
#pragma once

#include <cstdint>

namespace lectern::frontends::realtime {

// A player that falls this far behind real time (a long computation) is not hurried to catch up.
inline constexpr uint64_t kMostLagMs = 50;

class ClockPacer {
 public:
  // From now on, the player's clock at `clock_ms` stands for the real time `now_ms`: at the start
  // of a lesson (clock 0), and after a blocking read, which waited in real time already.
  void Restart(uint64_t clock_ms, uint64_t now_ms);
  // The player's clock has moved on to `clock_ms` (a wait step or a spin poll); returns how long
  // to sleep, from `now_ms`, until real time has caught up with it (0: go on at once).
  uint64_t SleepMs(uint64_t clock_ms, uint64_t now_ms);

 private:
  // Real time that the player's clock stands for, and the clock it was taken at.
  uint64_t paced_real_ms_ = 0;
  uint64_t paced_clock_ms_ = 0;
};

inline constexpr uint32_t kDefaultPassRate = 1000;

class PassLimiter {
 public:
  // At most `passes_per_second` passes a second; 0 is no limit.
  explicit PassLimiter(uint32_t passes_per_second = kDefaultPassRate)
      : passes_per_second_(passes_per_second) {}
  // A new lesson: its first pass starts at once.
  void Restart() { next_pass_us_ = 0; }
  // A pass wants to start at `now_us`: returns how long to sleep first, in microseconds.
  uint64_t SleepUs(uint64_t now_us);

 private:
  uint32_t passes_per_second_;
  // When the next pass may start, in microseconds of real time.
  uint64_t next_pass_us_ = 0;
};

}  // namespace lectern::frontends::realtime
