/*
 * Pins down the conversion between double and a six-byte real, in both directions. Known bytes fix
 * the decoder first, and the later tests then use it to inspect what the encoder produced. Between
 * them they cover rounding, the two ends of the range and the single form of zero.
 */
#include "platform/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lectern::platform {
namespace {

// The largest value has all 39 fraction bits set and the exponent byte 0xFF, which stands for 255
// - 129 = 126.
const double kLargest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);

TEST(Real48, DecodesKnownBytesExactly) {
  struct Case {
    Real48 bytes;
    double value;
  };
  // Byte 0 is the exponent plus 129, the fraction follows with its low byte first, and the top bit
  // of the last byte is the sign. For 3.0, 0x82 gives 2^1 and 0x40 is the highest fraction bit, so
  // the value is 1.5 * 2.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, 0.0},
      {{0, 0x12, 0x34, 0x56, 0x78, 0x9A}, 0.0},  // exponent 0 is zero whatever follows
      {{0x81, 0, 0, 0, 0, 0}, 1.0},
      {{0x81, 0, 0, 0, 0, 0x80}, -1.0},
      {{0x82, 0, 0, 0, 0, 0x40}, 3.0},
      {{0x80, 0, 0, 0, 0, 0}, 0.5},
      {{0x01, 0, 0, 0, 0, 0}, std::ldexp(1.0, -128)},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, kLargest},
      {{0x81, 0x01, 0, 0, 0, 0}, 1.0 + std::ldexp(1.0, -39)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real48ToDouble(c.bytes), c.value) << c.value;
  }
}

TEST(Real48, EveryEncodedValueRoundTrips) {
  for (const double value : {1.0, -1.0, 0.1, 1e10, -123456.789, 9999999.0, 10000000.0,
                             std::ldexp(1.0, -128), kLargest, -kLargest, 3.14159265358979}) {
    // The bytes are compared rather than the doubles, because a value such as 0.1 is already
    // rounded by the first encoding.
    const Real48 bytes = DoubleToReal48(value);
    EXPECT_EQ(DoubleToReal48(Real48ToDouble(bytes)), bytes) << value;
  }
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(10000000.0)), 10000000.0);
}

TEST(Real48, RoundsToNearestWithTiesToEven) {
  const double ulp = std::ldexp(1.0, -39);  // spacing of values between 1 and 2
  struct Case {
    double input;
    double expected;
  };
  const Case cases[] = {
      {1.0 + ulp / 2, 1.0},                     // tie, 1.0 has the even mantissa
      {1.0 + ulp + ulp / 2, 1.0 + 2 * ulp},     // tie, rounds up to the even one
      {1.0 + ulp / 2 + ulp / 1024, 1.0 + ulp},  // above half
      {1.0 + ulp / 2 - ulp / 1024, 1.0},        // below half
      {2.0 - ulp / 4, 2.0},                     // carry into the exponent
      {-(1.0 + ulp / 2 + ulp / 1024), -(1.0 + ulp)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real48ToDouble(DoubleToReal48(c.input)), c.expected) << c.input;
  }
}

TEST(Real48, ValuesOutsideTheRangeSaturateOrVanish) {
  const double smallest = std::ldexp(1.0, -128);
  struct Case {
    double input;
    double expected;
  };
  // Below the smallest value, rounding is between it and zero: 0.75 of it is nearer to it and
  // rounds up, while exactly half goes to zero.
  const Case cases[] = {
      {1e39, kLargest},
      {-1e39, -kLargest},
      {std::numeric_limits<double>::infinity(), kLargest},
      {-std::numeric_limits<double>::infinity(), -kLargest},
      {std::numeric_limits<double>::quiet_NaN(), kLargest},
      {smallest * 0.75, smallest},
      {-smallest * 0.75, -smallest},
      {smallest / 2, 0.0},
      {smallest / 4, 0.0},
      {-0.0, 0.0},
      {std::numeric_limits<double>::denorm_min(), 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real48ToDouble(DoubleToReal48(c.input)), c.expected) << c.input;
  }
  // The comparison above cannot tell -0.0 from 0.0, so the bytes are checked for a stray sign bit.
  EXPECT_EQ(DoubleToReal48(-0.0), Real48{});
  // Rounding up from just below 2^127 would carry past the largest exponent: it saturates.
  EXPECT_EQ(Real48ToDouble(DoubleToReal48(std::ldexp(2.0 - std::ldexp(1.0, -41), 126))), kLargest);
}

}  // namespace
}  // namespace lectern::platform
