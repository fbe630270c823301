// How the player turns numbers into text, and its own way of rounding to a number of decimals.
// Every number the player prints goes through NumToStr.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/real48.h"

namespace lectern::numbers {

// The longest text NumToStr gives: longer ones are cut to their first characters.
inline constexpr size_t kNumberTextMaxChars = 20;
// More decimals than this are not shown: they would lie past the 11 significant digits.
inline constexpr uint8_t kMaxDecimals = 11;

// A number's text, held in place so that showing a counter allocates nothing.
class NumberText {
 public:
  std::string_view view() const { return {chars_.data(), size_}; }

  void Append(char c) {
    if (size_ < chars_.size()) chars_[size_++] = c;
  }

 private:
  std::array<char, kNumberTextMaxChars> chars_{};
  size_t size_ = 0;
};

// An optional minus sign, the whole part (at least one digit) and, when decimals is above 0, a
// point and that many decimals. The value is rounded half up in magnitude at the last decimal or
// at the 11th significant digit, whichever comes first, and the places after that show 0. A
// negative value keeps its minus sign even when every digit shown is 0. The digits are those of
// the value's exact binary expansion, so the rounding is the same at every magnitude.
NumberText NumToStr(double x, uint8_t decimals);

// How many decimals (0 to 10) the value needs: those of NumToStr(x, 10) without its zeros at the
// end.
uint8_t DecimalsNeeded(double x);

// The player's own rounding: the fraction is scaled by 10^decimals and 0.1 (with the sign of x)
// is added before it is rounded half away from zero, so that a scaled fraction rounds up from 0.4
// on. The result is stored as a six-byte real.
platform::Real48 RoundDecimals(double x, uint8_t decimals);

}  // namespace lectern::numbers
