// Input fields: a frame's chain of INP records, each a grid of short texts, the items, that the
// learner sees and types or changes one after another with the line editor. The answers go back
// into the field's DAT chain in the record store, where later frames find them.
#pragma once

#include <cstdint>
#include <span>

#include "numbers/counters.h"
#include "screen/keyboard.h"
#include "screen/messages.h"
#include "store/record_store.h"

namespace lectern::logic {

// True when the key last read is the field's end key, code and character compared as they are.
bool IsEndKey(std::span<const uint8_t> inp, const screen::KeyState& keys);

// The item to edit next, after the key that ended editing item `item`: Up and Down go to the item
// before or after it, Left and Right a column of `column_height` items back or on (where that item
// is in the field); any other key goes on to the next item. The result may lie past `last`, which
// ends the field.
int StepItem(int item, uint8_t key_code, int first, int last, int column_height);

// Shows and edits the fields of the chain from `first`: keys typed ahead are thrown away first,
// and the keys used in the fields are cleared at the end, so that they reach no exit key.
void RunInputFields(store::RecordStore& store, const numbers::Counters& counters,
                    screen::KeyState& keys, const screen::Display& display, int16_t first);

}  // namespace lectern::logic
