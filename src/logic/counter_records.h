// What the three kinds of CTR record share: the chain they sit on, the operator byte with its
// counter-reference bit, and how a field names a counter.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "numbers/counters.h"
#include "screen/messages.h"
#include "store/chain_walk.h"
#include "store/coded_fields.h"
#include "store/record_layouts.h"
#include "store/record_store.h"

namespace lectern::logic {

// Bit 7 of a CTR operator: the operand names the counter that holds it.
using store::kOperandIsCounter;
// The operator byte of the records that test exits (with bit 7 clear only).
inline constexpr auto kExitTest = static_cast<uint8_t>(store::CounterOperator::ExitTest);

// A number taken as a counter's number, rounded half away from zero: nothing when that is no
// counter 0 to 255. The comparison is made before any conversion, so a value of any size is safe.
inline std::optional<int> CounterNumber(double value) {
  const double number = std::round(value);
  if (!(number >= 0 && number < numbers::kCounterCount)) return std::nullopt;
  return static_cast<int>(number);
}

// Calls visit(record) for each CTR record of the chain from `first` (not negative) in link
// order, as the operations, the displays and the exit tests all see it, until visit returns
// false. The first record is fetched whatever it is; a record that does not exist is reported on
// `display` and the buffer still holds the record fetched before it, which is then visited (as
// the old player did). A link that is negative, leads past the file or back to a record already
// passed ends the chain, and so does the 256th record: a chain that goes round is walked once,
// never for ever.
template <class Visit>
void WalkCtrChain(store::RecordStore& store, const screen::Display& display, int16_t first,
                  Visit&& visit) {
  constexpr int kMaxRecords = 256;
  store::ChainCursor chain(store, store::FileKind::CTR);
  if (!chain.Start(first)) screen::ShowMessage(display, screen::LearnerMessage::CtrRecordBeyondEnd);
  for (int walked = 1;; ++walked) {
    const std::span<const uint8_t> ctr = store.Current(store::FileKind::CTR);
    // The link is read first: an operation may fetch records of its own.
    const int16_t next = store::ctr::NextOp(ctr);
    if (!visit(ctr)) return;
    if (walked == kMaxRecords || !chain.Follow(next)) return;
  }
}

}  // namespace lectern::logic
