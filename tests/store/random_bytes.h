// Random record bytes for the round-trip tests of the layouts and the picture packer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace lectern::testing {

inline std::vector<uint8_t> RandomBytes(size_t size, std::mt19937& random) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

}  // namespace lectern::testing
