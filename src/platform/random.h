// The player's one pseudo-random generator (a 32-bit linear congruential generator).
#pragma once

#include <cstdint>

namespace lectern::platform {

struct Random {
  uint32_t seed = 0;
};

// A whole number from 0 to n - 1; 0 when n is 0.
uint16_t RandomBelow(Random& random, uint16_t n);

}  // namespace lectern::platform
