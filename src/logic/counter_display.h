// The counter displays of a frame: CTR records with operator D or a digit, each showing a
// counter right-aligned at a screen position.
#pragma once

#include <cstdint>

#include "numbers/counters.h"
#include "screen/messages.h"
#include "store/record_store.h"

namespace lectern::logic {

// Where a display record's text goes: its last cell.
struct DisplayPlace {
  int16_t row = 0;
  int16_t end_column = 0;
};

// The operand rounded half away from zero; of its low 16 bits, the low byte is the row and the
// high byte the column the text ends in (256 x column + row).
DisplayPlace DisplayPlaceOf(double operand);

// Shows the counters named by the display records of the chain from `first` (not negative) with
// the decimals each asks for (D: as many as the value needs), in the current font and colours,
// over what the screen shows there. Other records of the chain are passed over. Allocates
// nothing.
void ShowCounters(store::RecordStore& store, const numbers::Counters& counters,
                  const screen::Display& display, int16_t first);

}  // namespace lectern::logic
