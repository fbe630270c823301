#include "numbers/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lectern::numbers {
namespace {

// Digits after the first in the scientific form that holds a six-byte real's exact expansion: a
// 40-bit mantissa times 2^-167, the smallest power there is, has 129 significant digits.
constexpr int kExactDigitsAfterFirst = 130;
// Significant digits a number shows; the places after them print as 0.
constexpr int kSignificantDigits = 11;
// 0.1 as the old player held it: cut toward zero to the six-byte format, not rounded to nearest,
// so that the rounding below lands on the same side as the player's at every boundary.
constexpr platform::Real48 kOneTenth = {125, 204, 204, 204, 204, 76};

// The exact decimal digits of a value that is not zero: |x| = d0.d1d2... x 10^exponent.
struct ExactDigits {
  std::array<char, kExactDigitsAfterFirst + 16> text{};
  // The digits without the point, in text from `first`.
  int count = 0;
  int exponent = 0;

  explicit ExactDigits(double magnitude) {
    char* const begin = text.data();
    const std::to_chars_result written =
        std::to_chars(begin, begin + text.size(), magnitude, std::chars_format::scientific,
                      kExactDigitsAfterFirst);
    // "d.ddd...e+XX": drop the point so that digit i is text[i].
    char* const e = std::find(begin, written.ptr, 'e');
    std::copy(begin + 2, e, begin + 1);
    count = static_cast<int>(e - begin) - 1;
    const char* exponent_text = e + 1;
    if (*exponent_text == '+') ++exponent_text;
    std::from_chars(exponent_text, written.ptr, exponent);
  }

  // The digit whose place is 10^place; 0 outside the expansion.
  int At(int place) const {
    const int index = exponent - place;
    return index >= 0 && index < count ? text[static_cast<size_t>(index)] - '0' : 0;
  }
};

}  // namespace

NumberText NumToStr(double x, uint8_t decimals) {
  const int n = std::min(decimals, kMaxDecimals);
  // The shown value is kept x 10^last_place, with kept at most 11 digits long.
  uint64_t kept = 0;
  int last_place = -n;
  if (x != 0.0) {
    const ExactDigits digits(std::fabs(x));
    last_place = std::max(-n, digits.exponent - (kSignificantDigits - 1));
    for (int place = digits.exponent; place >= last_place; --place) {
      kept = kept * 10 + static_cast<uint64_t>(digits.At(place));
    }
    // Halves go up in magnitude: the digit after the last shown one decides alone, because the
    // digits are exact.
    if (digits.At(last_place - 1) >= 5) ++kept;
  }

  // Written in full first (a sign, at most 39 whole digits, a point and 11 decimals), then cut.
  std::array<char, 64> line{};
  size_t size = 0;
  const auto put = [&](char c) { line[size++] = c; };
  if (x < 0) put('-');
  std::array<char, 24> kept_digits{};
  const std::to_chars_result end =
      std::to_chars(kept_digits.data(), kept_digits.data() + kept_digits.size(), kept);
  const std::string_view k(kept_digits.data(), static_cast<size_t>(end.ptr - kept_digits.data()));
  if (last_place >= 0) {
    for (const char c : k) put(c);
    if (kept != 0) {
      for (int i = 0; i < last_place; ++i) put('0');
    }
    if (n > 0) put('.');
    for (int i = 0; i < n; ++i) put('0');
  } else {
    // The last -last_place digits of kept are decimals; shorter kept is padded with zeros in
    // front, so that at least one whole digit remains.
    const auto fraction = static_cast<size_t>(-last_place);
    const size_t padded = std::max(k.size(), fraction + 1);
    for (size_t i = 0; i < padded; ++i) {
      if (i == padded - fraction) put('.');
      put(i < padded - k.size() ? '0' : k[i - (padded - k.size())]);
    }
    for (int i = static_cast<int>(fraction); i < n; ++i) put('0');
  }

  NumberText text;
  for (size_t i = 0; i < size; ++i) text.Append(line[i]);
  return text;
}

uint8_t DecimalsNeeded(double x) {
  const NumberText text = NumToStr(x, 10);
  std::string_view s = text.view();
  const size_t point = s.find('.');
  if (point == std::string_view::npos) return 0;
  while (s.back() == '0') s.remove_suffix(1);
  return static_cast<uint8_t>(s.size() - point - 1);
}

platform::Real48 RoundDecimals(double x, uint8_t decimals) {
  const double one_tenth = platform::Real48ToDouble(kOneTenth);
  const double b = x < 0 ? -one_tenth : one_tenth;
  // 10^decimals by ten after ten, as the old player formed it; a double holds even 10^255.
  double p = 1;
  for (int i = 0; i < decimals; ++i) p *= 10;
  const double w = std::trunc(x);
  const double f = x - w;
  // The scaled fraction is held in a double, not a 32-bit integer: whole numbers stay exact up to
  // 2^53, far past the 10^10 that ten decimals reach.
  const double r = std::round(f * p + b);
  return platform::DoubleToReal48(w + r / p);
}

}  // namespace lectern::numbers
