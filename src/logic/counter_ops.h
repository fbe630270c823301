// The counter operations of a frame: the CTR records whose operator is an operation letter, run
// once per frame after the key loop and before the exits.
#pragma once

#include <cstdint>
#include <string_view>

#include "numbers/counters.h"
#include "platform/random.h"
#include "screen/messages.h"
#include "store/record_store.h"

namespace lectern::logic {

// What the operations read besides the counters and their own records.
struct OperationInputs {
  // The frame's exit-key position (FrameKeys), for K.
  int16_t exitKeyOrdinal = 0;
  // Where the last picture went, for X and Y.
  int16_t LastImgX = 0;
  int16_t LastImgY = 0;
};

// The number an input field's text stands for, as operation I reads it: leading spaces, an
// optional sign, digits, optionally a point and digits, optionally E or e with an optional sign
// and digits for a power of ten from -63 to 63, and nothing after. Any other text, and a number
// outside the six-byte range, gives 0.
double ReadTypedNumber(std::string_view text);

// Applies the operations of the chain from `first` (not negative) in chain order, each finished
// before the next is read, so that a later one sees what an earlier one stored. Every result is
// stored as a six-byte real. Exit tests, displays and unknown operators do nothing here. I reads
// the first item of the input field in INP record v and leaves the INP buffer as it found it.
void RunCounterOps(store::RecordStore& store, numbers::Counters& counters, platform::Random& random,
                   const screen::Display& display, int16_t first, const OperationInputs& inputs);

}  // namespace lectern::logic
