// The 256 counters of a lesson: six-byte reals, zero at start-up, never saved.
#pragma once

#include <array>

#include "platform/real48.h"

namespace lectern::logic {

inline constexpr int kCounterCount = 256;

struct Counters {
  std::array<platform::Real48, kCounterCount> values{};
};

inline void ResetCounters(Counters& counters) {
  counters.values.fill(platform::Real48{});
}

}  // namespace lectern::logic
