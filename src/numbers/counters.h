// The 256 counters of a lesson: six-byte reals, zero at start-up, never saved.
#pragma once

#include <array>

#include "platform/real48.h"

namespace lectern::numbers {

inline constexpr int kCounterCount = 256;

struct Counters {
  std::array<platform::Real48, kCounterCount> values{};
};

// The value of counter `number` (0 to 255).
inline double CounterValue(const Counters& counters, int number) {
  return platform::Real48ToDouble(counters.values[static_cast<size_t>(number)]);
}

inline void ResetCounters(Counters& counters) {
  counters.values.fill(platform::Real48{});
}

}  // namespace lectern::numbers
