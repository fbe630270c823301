#include "logic/data_records.h"

#include <algorithm>
#include <cmath>

#include "numbers/number_format.h"
#include "store/chain_walk.h"
#include "store/coded_fields.h"
#include "store/record_chains.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

using store::FileKind;

// Where an item lies: the place of its record in the chain (0 for the first) and the first byte
// of its slot in that record's items.
struct ItemPlace {
  int record_place = 0;
  size_t slot_start = 0;
};

// For width 0 (a field with no room for a text) there is no place.
ItemPlace PlaceOf(int16_t item, uint8_t width) {
  const int per_record = static_cast<int>(store::kDatItemsBytes) / width;
  return {.record_place = (item - 1) / per_record,
          .slot_start = static_cast<size_t>((item - 1) % per_record) * width};
}

// How far a walk along the field's chain came: the record it stopped on (left in the DAT
// buffer), -1 when the field has no record, and that record's place in the chain.
struct WalkEnd {
  int16_t record = -1;
  int place = -1;
};

// Walks the chain from `first` towards place `target`, stopping early where the chain ends. A
// chain ends at a negative link, and also at a link past the end of the records or back to a
// record already passed, which would otherwise send the walk round for ever. A first record past
// the end is no chain at all: the old player read whatever the buffer held.
WalkEnd WalkChain(store::RecordStore& store, int16_t first, int target) {
  if (first < 0) return {};
  store::ChainCursor chain(store, FileKind::DAT);
  if (!chain.Start(first)) return {};
  WalkEnd end{.record = first, .place = 0};
  while (end.place < target && chain.Advance()) {
    end = {.record = chain.Record(), .place = end.place + 1};
  }
  return end;
}

void ShowWriteProblem(const screen::Display& display, store::WriteOutcome outcome, int16_t n,
                      std::string_view tag) {
  if (outcome == store::WriteOutcome::NegativeNumber) {
    screen::ShowMessage(display, screen::LearnerMessage::WriteBeforeFirstRecord,
                        {numbers::NumToStr(n, 0).view(), tag});
  } else if (outcome == store::WriteOutcome::NotWritable) {
    screen::ShowMessage(display, screen::LearnerMessage::CannotWriteRecord, {tag});
  }
}

}  // namespace

std::string_view GetDataItem(store::RecordStore& store, int16_t item) {
  const std::span<const uint8_t> field = store.Current(FileKind::INP);
  const uint8_t width = store::inp::ItemWidth(field);
  // Width 0 leaves no room for a text, and no item numbers come before 1: both read as empty.
  if (width == 0 || item < 1) return {};
  const ItemPlace place = PlaceOf(item, width);
  const WalkEnd end = WalkChain(store, store::inp::FirstData(field), place.record_place);
  if (end.place != place.record_place) return {};
  const std::span<const uint8_t> slot =
      store::dat::Items(store.Current(FileKind::DAT)).subspan(place.slot_start, width);
  const auto text_end = std::ranges::find(slot, uint8_t{0});
  const auto length = std::min(static_cast<size_t>(text_end - slot.begin()), kDataItemMaxChars);
  return {reinterpret_cast<const char*>(slot.data()), length};
}

void PutDataItem(store::RecordStore& store, const screen::Display& display, std::string_view text,
                 int16_t item) {
  const uint8_t width = store::inp::ItemWidth(store.Current(FileKind::INP));
  // Width 0 has no slot to hold a text; items before 1 are not the field's.
  if (width == 0 || item < 1) return;
  const ItemPlace place = PlaceOf(item, width);
  WalkEnd end =
      WalkChain(store, store::inp::FirstData(store.Current(FileKind::INP)), place.record_place);
  // The field has no chain, or one too short: it grows by blank records until it has the record
  // for the item, so that no answer is lost.
  while (end.place < place.record_place) {
    const store::Appended appended = store::AppendToChain(store, "DAT", end.record);
    if (appended.outcome != store::AppendOutcome::Appended) {
      // Every record number is taken: the answer cannot be kept.
      screen::ShowMessage(display, screen::LearnerMessage::CannotWriteRecord, {"DAT"});
      return;
    }
    if (!appended.owner_kept) {
      screen::ShowMessage(display, screen::LearnerMessage::CannotWriteRecord, {"INP"});
    }
    end = {.record = appended.record, .place = end.place + 1};
  }
  const std::span<uint8_t> record = store.Current(FileKind::DAT);
  const std::span<uint8_t> slot = store::dat::Items(record).subspan(place.slot_start, width);
  const size_t length = std::min({text.size(), kDataItemMaxChars, static_cast<size_t>(width)});
  std::fill(std::copy_n(text.begin(), length, slot.begin()), slot.end(), uint8_t{0});
  // A free record that a chain leads to holds that chain's items once an answer is in it, so it
  // must not be handed out again as a free one.
  if (store::dat::NextData(record) == store::kFreeLink) store::dat::SetNextData(record, -1);
  const store::WriteOutcome outcome = store::WriteRecord(store, end.record, "DAT");
  ShowWriteProblem(display, outcome, end.record, "DAT");
}

int16_t ResolveItem(const numbers::Counters& counters, int16_t stored) {
  const std::optional<int> named = store::counter_ref::CounterOfItem(stored);
  if (!named) return stored;
  // -32768 would name counter 32768, which does not exist: no item, as for a counter holding 0.
  const int counter = *named;
  if (counter >= numbers::kCounterCount) return 0;
  const double value = std::round(numbers::CounterValue(counters, counter));
  return static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
}

}  // namespace lectern::logic
