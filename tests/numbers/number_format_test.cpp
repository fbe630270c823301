// The player's number text and rounding: the examples the old player's texts show, the rounding
// boundaries, and random six-byte values against an exact decimal expansion worked out here by
// digit arithmetic on the value's own bits.
#include "numbers/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace lectern::numbers {
namespace {

// The six-byte real nearest x, as a counter would hold it.
double Stored(double x) {
  return platform::Real48ToDouble(platform::DoubleToReal48(x));
}

std::string Text(double x, uint8_t decimals) {
  return std::string(NumToStr(x, decimals).view());
}

const double kLargest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
const double kSmallest = std::ldexp(1.0, -128);

TEST(NumToStr, WritesTheValueRoundedAtItsDecimalsOrItsEleventhDigit) {
  struct Case {
    double x;
    uint8_t decimals;
    const char* text;
  };
  const Case cases[] = {
      {0, 2, "0.00"},
      {0, 0, "0"},
      {Stored(3.14159), 2, "3.14"},
      {Stored(9.996), 2, "10.00"},  // the carry makes a new whole digit
      {123456789012, 0, "123456789010"},
      {Stored(1.0 / 3), 11, "0.33333333333"},
      {Stored(2.0 / 3), 11, "0.66666666667"},
      {Stored(2.0 / 3), 10, "0.6666666667"},
      {Stored(12345.6789012345), 10, "12345.6789010000"},
      {Stored(0.001), 2, "0.00"},
      {Stored(0.005), 2, "0.01"},  // the stored 0.005 lies just above it
      {Stored(0.07), 0, "0"},
      {7, 3, "7.000"},
      {Stored(1.5), 15, "1.50000000000"},  // more than 11 decimals count as 11
      {99999999999.5, 0, "100000000000"},  // the 11th digit rounds up into a 12th
      {Stored(0.000012345678901234), 11, "0.00001234568"},
      {kSmallest, 11, "0.00000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.x, c.decimals), c.text) << c.x;
}

TEST(NumToStr, HalvesGoUpInMagnitudeAndJustBelowThemDown) {
  // Exact halves of the last place shown: 0.125 and 2.5 are six-byte reals exactly.
  const double below_eighth = 0.125 - std::ldexp(1.0, -43);  // the next value down
  ASSERT_EQ(Stored(below_eighth), below_eighth);
  struct Case {
    double x;
    uint8_t decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.125, 2, "0.13"}, {-0.125, 2, "-0.13"}, {below_eighth, 2, "0.12"}, {2.5, 0, "3"},
      {-2.5, 0, "-3"},    {0.5, 0, "1"},        {0.375, 2, "0.38"},        {1.25, 1, "1.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.x, c.decimals), c.text) << c.x;
}

TEST(NumToStr, ANegativeValueKeepsItsSignWhenItsDigitsAreZero) {
  EXPECT_EQ(Text(Stored(-0.001), 2), "-0.00");
  EXPECT_EQ(Text(Stored(-0.4), 0), "-0");
  EXPECT_EQ(Text(-kSmallest, 5), "-0.00000");
  EXPECT_EQ(Text(Stored(-2.7), 1), "-2.7");
}

TEST(NumToStr, IsCutToItsFirstTwentyCharacters) {
  EXPECT_EQ(Text(Stored(1e25), 0), "10000000000000000000");
  EXPECT_EQ(Text(kLargest, 0), "17014118346000000000");
  EXPECT_EQ(Text(-kLargest, 11), "-1701411834600000000");
  EXPECT_EQ(Text(Stored(-123456789.123), 11), "-123456789.120000000");
  EXPECT_EQ(Text(Stored(123456789.5), 10), "123456789.5000000000");  // exactly 20
}

TEST(DecimalsNeeded, CountsTheDecimalsLeftWhenTrailingZerosGo) {
  struct Case {
    double x;
    uint8_t needed;
  };
  const Case cases[] = {
      {Stored(2.5), 1},
      {7, 0},
      {0, 0},
      {Stored(0.1), 1},
      {Stored(1.0 / 3), 10},
      {Stored(-1.0 / 3), 10},
      {Stored(12345.6789012345), 6},  // 11 significant digits leave 6 decimals
      {Stored(1e25), 0},              // the cut text has no point left
      {Stored(1e10 + 0.5), 0},        // its point survives the cut, its decimals are zeros
      {Stored(0.00000000004), 0},     // rounds away at the 10th decimal
  };
  for (const Case& c : cases) EXPECT_EQ(DecimalsNeeded(c.x), c.needed) << c.x;
}

TEST(RoundDecimals, AddsATenthBeforeRoundingSoThatFourTenthsRoundUp) {
  struct Case {
    double x;
    uint8_t decimals;
    double expected;
  };
  const Case cases[] = {
      {Stored(2.45), 0, 3},
      {Stored(2.35), 0, 2},
      {Stored(-2.45), 0, -3},
      {Stored(-2.35), 0, -2},
      {Stored(2.4449), 2, Stored(2.45)},
      {Stored(2.4339), 2, Stored(2.43)},
      {Stored(0.40000001), 0, 1},
      {Stored(0.39999999), 0, 0},
      {Stored(-0.39999999), 0, 0},
      {Stored(1.0 / 3), 10, Stored(0.3333333333)},
      {Stored(2.0 / 3), 10, Stored(0.6666666667)},  // a scaled fraction past 2^31
      {Stored(12345.6789012345), 6, Stored(12345.678901)},
      {Stored(1e30), 2, Stored(1e30)},  // no fraction left to round
      {0, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Real48ToDouble(RoundDecimals(c.x, c.decimals)), c.expected)
        << c.x << " to " << int{c.decimals};
  }
}

TEST(RoundDecimals, TheTenthIsTheOneCutTowardZero) {
  // This value scaled by 10^9 is 0.40000000000003: the cut tenth (0.09999999999990905) leaves
  // the sum below one half, the nearest (0.10000000000002274) would take it past.
  const double x = 4.0000000000003005e-10;
  ASSERT_EQ(Stored(x), x);
  EXPECT_EQ(platform::Real48ToDouble(RoundDecimals(x, 9)), 0);
  EXPECT_EQ(platform::Real48ToDouble(RoundDecimals(Stored(4.000001e-10), 9)), Stored(1e-9));
}

// The exact decimal expansion of a six-byte real, worked out without the code under test: the
// 40-bit significand in decimal digits, multiplied by 2 or by 5 once per power of two.
struct Expansion {
  std::vector<int> digits;  // most significant first, no leading zeros
  int point = 0;            // digits[0 .. point) are the whole part (point may be <= 0)
};

Expansion Expand(const platform::Real48& bytes) {
  uint64_t significand = 0;
  for (int i = 5; i >= 1; --i) significand = (significand << 8) | bytes[static_cast<size_t>(i)];
  significand = (significand & ((uint64_t{1} << 39) - 1)) | (uint64_t{1} << 39);
  const int power = bytes[0] - 129 - 39;
  std::vector<int> low_first;
  for (uint64_t s = significand; s != 0; s /= 10) low_first.push_back(static_cast<int>(s % 10));
  const int factor = power >= 0 ? 2 : 5;
  for (int i = 0; i < std::abs(power); ++i) {
    int carry = 0;
    for (int& d : low_first) {
      const int product = d * factor + carry;
      d = product % 10;
      carry = product / 10;
    }
    for (; carry != 0; carry /= 10) low_first.push_back(carry % 10);
  }
  Expansion e;
  e.digits.assign(low_first.rbegin(), low_first.rend());
  // Multiplying by 5 per negative power gives the value times 10^-power.
  e.point = static_cast<int>(e.digits.size()) + std::min(power, 0);
  if (power > 0) e.point = static_cast<int>(e.digits.size());
  return e;
}

// The text the rule gives from an exact expansion; nothing when the value lies within a hair of
// a rounding boundary (where the last digit kept is decided by digits far down).
std::optional<std::string> ExpectedText(const platform::Real48& bytes, uint8_t decimals) {
  const Expansion e = Expand(bytes);
  const bool negative = (bytes[5] & 0x80) != 0;
  const int n = std::min<int>(decimals, 11);
  // Place of digits[i]: 10^(point - 1 - i). Keep places down to last = max(-n, top - 10).
  const int top = e.point - 1;
  const int last = std::max(-n, top - 10);
  const auto digit_at = [&](int place) {
    const int i = top - place;
    return i >= 0 && i < static_cast<int>(e.digits.size()) ? e.digits[static_cast<size_t>(i)] : 0;
  };
  // Within a hair: the eight digits after the last kept read 49999999 or 50000000.
  std::string after;
  for (int place = last - 1; place >= last - 8; --place)
    after += static_cast<char>('0' + digit_at(place));
  if (after == "49999999" || after == "50000000") return std::nullopt;
  // The kept places as a digit string, rounded up when the next digit is 5 or more.
  std::string kept;
  for (int place = std::max(top, 0); place >= last; --place)
    kept += static_cast<char>('0' + digit_at(place));
  if (digit_at(last - 1) >= 5) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0 && kept[static_cast<size_t>(i)] == '9'; --i) kept[static_cast<size_t>(i)] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[static_cast<size_t>(i)];
    }
  }
  // kept holds places max(top, 0) .. last; add the zero places down to 10^-n.
  std::string whole, fraction;
  const int places_above_point =
      std::max(top, 0) + 1 + (static_cast<int>(kept.size()) - (std::max(top, 0) - last + 1));
  if (last >= 0) {
    whole = kept + std::string(static_cast<size_t>(last), '0');
    fraction = std::string(static_cast<size_t>(n), '0');
  } else {
    whole = kept.substr(0, static_cast<size_t>(places_above_point));
    fraction = kept.substr(static_cast<size_t>(places_above_point));
    fraction += std::string(static_cast<size_t>(n) - fraction.size(), '0');
  }
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  std::string text = (negative ? "-" : "") + whole + (n > 0 ? "." + fraction : "");
  return text.substr(0, 20);
}

TEST(NumToStr, AgreesWithTheExactExpansionOnRandomValues) {
  std::mt19937 random(20240611);
  int compared = 0;
  for (int i = 0; i < 4000; ++i) {
    platform::Real48 bytes;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    // Most values from 1e-13 to 1e13, where the text shows their digits; the rest anywhere.
    bytes[0] = i % 4 == 0 ? static_cast<uint8_t>(1 + random() % 255)
                          : static_cast<uint8_t>(129 - 43 + random() % 87);
    const auto decimals = static_cast<uint8_t>(random() % 13);
    const std::optional<std::string> expected = ExpectedText(bytes, decimals);
    if (!expected) continue;
    ++compared;
    ASSERT_EQ(Text(platform::Real48ToDouble(bytes), decimals), *expected)
        << platform::Real48ToDouble(bytes) << " with " << int{decimals};
  }
  EXPECT_GT(compared, 3900);
}

}  // namespace
}  // namespace lectern::numbers
