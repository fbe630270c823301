#include "platform/real48.h"

#include <cmath>
#include <limits>

namespace lectern::platform {
namespace {

constexpr int kBias = 129;
constexpr int kMantissaBits = 39;

Real48 LargestFinite(bool negative) {
  Real48 r{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  if (negative) r[5] |= 0x80;
  return r;
}

}  // namespace

double Real48ToDouble(std::span<const uint8_t, 6> bytes) {
  if (bytes[0] == 0) return 0.0;
  uint64_t mantissa = 0;
  for (int i = 5; i >= 1; --i) mantissa = (mantissa << 8) | bytes[i];
  const bool negative = (mantissa >> kMantissaBits) & 1;
  mantissa &= (uint64_t{1} << kMantissaBits) - 1;
  // 40 significant bits and an exponent of -128 .. 126 fit a double exactly.
  const double value = std::ldexp(static_cast<double>(mantissa | (uint64_t{1} << kMantissaBits)),
                                  bytes[0] - kBias - kMantissaBits);
  return negative ? -value : value;
}

Real48 DoubleToReal48(double value) {
  if (std::isnan(value)) return LargestFinite(false);
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return LargestFinite(negative);
  if (value == 0.0) return Real48{};

  int exponent = 0;
  // frexp gives |value| = fraction * 2^exponent with fraction in [0.5, 1).
  const double fraction = std::frexp(std::fabs(value), &exponent);
  // 40 significant bits: the implicit 1 and the 39 stored ones.
  const double scaled = std::ldexp(fraction, kMantissaBits + 1);
  uint64_t significand = static_cast<uint64_t>(scaled);
  const double rest = scaled - static_cast<double>(significand);
  if (rest > 0.5 || (rest == 0.5 && (significand & 1))) ++significand;
  if (significand >> (kMantissaBits + 1)) {  // rounding carried into a new bit
    significand >>= 1;
    ++exponent;
  }
  // The value is 1.m * 2^(exponent - 1); the stored exponent is that power plus the bias.
  const int stored_exponent = exponent - 1 + kBias;
  if (stored_exponent > 255) return LargestFinite(negative);
  if (stored_exponent < 1) {
    // The format has no values between zero and its smallest one, 2^-128: round to the nearer of
    // the two; exactly half way goes to zero, the even choice.
    const double smallest = std::ldexp(1.0, 1 - kBias);
    if (std::fabs(value) > smallest / 2) {
      Real48 r{1, 0, 0, 0, 0, 0};
      if (negative) r[5] |= 0x80;
      return r;
    }
    return Real48{};
  }
  Real48 r{};
  r[0] = static_cast<uint8_t>(stored_exponent);
  uint64_t mantissa = significand & ((uint64_t{1} << kMantissaBits) - 1);
  for (int i = 1; i <= 5; ++i) {
    r[i] = static_cast<uint8_t>(mantissa & 0xFF);
    mantissa >>= 8;
  }
  if (negative) r[5] |= 0x80;
  return r;
}

}  // namespace lectern::platform
