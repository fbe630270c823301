// The six-byte real of the lesson files and the counters: byte 0 is the exponent biased by 129
// (0 means zero), bytes 1 to 5 the mantissa lowest byte first with the sign in the top bit of
// byte 5, and an implicit leading 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace lectern::platform {

using Real48 = std::array<uint8_t, 6>;

// Exact: every six-byte real is a double.
double Real48ToDouble(std::span<const uint8_t, 6> bytes);

// Rounded to the nearest six-byte real, ties to even. Below the smallest value (2^-128) a value
// rounds to the nearer of zero and that value; zero has no sign in this format. Values too large,
// infinities and NaN become the largest finite value of their sign (NaN counts as positive):
// counters saturate rather than turn into garbage.
Real48 DoubleToReal48(double value);

inline double Real48ToDouble(const Real48& bytes) {
  return Real48ToDouble(std::span<const uint8_t, 6>(bytes));
}

}  // namespace lectern::platform
