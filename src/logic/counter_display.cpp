#include "logic/counter_display.h"

#include <cmath>

#include "logic/counter_records.h"
#include "numbers/number_format.h"
#include "screen/text_output.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

constexpr int16_t kScreenRows = 25;

// A display is shown only where its whole text lies on the screen's cells. A place in row 0,
// below the last row, in column 0 or past the last column, or a text that would begin left of
// column 1, shows nothing: the console would otherwise put the text wherever its cursor happens
// to stand, which no lesson can mean.
bool FitsOnScreen(const screen::ScreenState& s, DisplayPlace place, size_t length) {
  return place.row >= 1 && place.row <= kScreenRows && place.end_column <= s.ScreenColumns &&
         place.end_column - static_cast<int>(length) + 1 >= 1;
}

}  // namespace

DisplayPlace DisplayPlaceOf(double operand) {
  // Taken modulo 65536 exactly, so that an operand of any size or sign gives a definite place.
  double low_bits = std::fmod(std::round(operand), 65536.0);
  if (low_bits < 0) low_bits += 65536.0;
  const auto word = static_cast<uint16_t>(low_bits);
  return {.row = static_cast<int16_t>(word & 0xFF), .end_column = static_cast<int16_t>(word >> 8)};
}

void ShowCounters(store::RecordStore& store, const numbers::Counters& counters,
                  const screen::Display& display, int16_t first) {
  WalkCtrChain(store, display, first, [&](std::span<const uint8_t> record) {
    const uint8_t op = store::ctr::Operator(record);
    // Only D and the digits with bit 7 clear are displays.
    if (!store::IsCounterDisplay(op)) return true;
    const double value = numbers::CounterValue(counters, store::ctr::CounterIndex(record));
    constexpr auto kNeeded = static_cast<uint8_t>(store::CounterOperator::ShowNeededDecimals);
    constexpr auto kNone = static_cast<uint8_t>(store::CounterOperator::ShowNoDecimals);
    const uint8_t decimals =
        op == kNeeded ? numbers::DecimalsNeeded(value) : static_cast<uint8_t>(op - kNone);
    const numbers::NumberText text = numbers::NumToStr(
        platform::Real48ToDouble(numbers::RoundDecimals(value, decimals)), decimals);
    const DisplayPlace place = DisplayPlaceOf(store::ctr::Operand(record));
    if (FitsOnScreen(display.s, place, text.view().size())) {
      screen::WriteRight(display.s, display.pc, place.row, place.end_column, text.view());
    }
    return true;
  });
}

}  // namespace lectern::logic
