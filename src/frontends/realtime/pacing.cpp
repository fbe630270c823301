/*
 * Turns elapsed clock time and pass counts into sleep times, each measured against a running
 * deadline that moves up to now once it lags too far.
 */
#include "frontends/realtime/pacing.h"

#include <algorithm>

namespace lectern::frontends::realtime {

void ClockPacer::Restart(uint64_t clock_ms, uint64_t now_ms) {
  paced_real_ms_ = now_ms;
  paced_clock_ms_ = clock_ms;
}

uint64_t ClockPacer::SleepMs(uint64_t clock_ms, uint64_t now_ms) {
  // A clock behind the one paced last moves nothing, rather than wrapping round.
  paced_real_ms_ += clock_ms - std::min(paced_clock_ms_, clock_ms);
  paced_clock_ms_ = clock_ms;
  // With a deadline of 1000, a call at 1050 keeps the lag, but one at 1051 forgives it.
  if (paced_real_ms_ + kMostLagMs < now_ms) paced_real_ms_ = now_ms;
  return paced_real_ms_ > now_ms ? paced_real_ms_ - now_ms : 0;
}

uint64_t PassLimiter::SleepUs(uint64_t now_us) {
  if (passes_per_second_ == 0) return 0;
  // Rates above 1000000 would divide to a period of 0.
  const uint64_t period_us = std::max<uint64_t>(1, 1000000 / passes_per_second_);
  if (next_pass_us_ + kMostLagMs * 1000 < now_us) next_pass_us_ = now_us;
  const uint64_t sleep_us = next_pass_us_ > now_us ? next_pass_us_ - now_us : 0;
  next_pass_us_ += period_us;
  return sleep_us;
}

}  // namespace lectern::frontends::realtime
