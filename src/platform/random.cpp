#include "platform/random.h"

namespace lectern::platform {

uint16_t RandomBelow(Random& random, uint16_t n) {
  random.seed = random.seed * 134775813u + 1u;
  // The high half of the product of the seed and n spreads the draw evenly over 0 .. n - 1.
  return static_cast<uint16_t>((static_cast<uint64_t>(random.seed) * n) >> 32);
}

}  // namespace lectern::platform
