#include "logic/exits.h"

#include <cmath>

#include "logic/counter_records.h"
#include "platform/key_bytes.h"
#include "store/chain_walk.h"
#include "store/coded_fields.h"
#include "store/record_layouts.h"

namespace lectern::logic {
namespace {

// A bound may name a counter (store::counter_ref), rounded half away from zero. A reference to no
// counter (below 0 or above 255) is taken as the plain number, so such an exit still compares
// against something definite rather than against memory past the counters.
double ResolveBound(const numbers::Counters& counters, double bound) {
  const std::optional<double> named = store::counter_ref::CounterOfExitBound(bound);
  if (!named) return bound;
  const std::optional<int> number = CounterNumber(*named);
  return number ? numbers::CounterValue(counters, *number) : bound;
}

}  // namespace

bool KeyMatches(uint8_t code, uint8_t character, const screen::KeyState& keys) {
  return code == keys.KeyCode && character == platform::UpCase(keys.KeyChar);
}

KeyDecision MatchGlobalKeys(const store::Settings& settings, const screen::KeyState& keys) {
  for (int i = 0; i < store::kGlobalKeyCount; ++i) {
    const store::GlobalKey entry = settings.GlobalKeys(i);
    if (KeyMatches(entry.Code, entry.Char, keys)) {
      return {.next_frame = entry.TargetFrame,
              .global_key_taken = true,
              .cause = FrameCause::GlobalKey,
              .record = static_cast<int16_t>(i + 1)};
    }
  }
  return {};
}

bool FrameWaitsForKey(store::RecordStore& store, int16_t first) {
  if (first == -1) return false;
  store::FetchRecord(store, first, "XKY");
  return store::xky::Char(store.Current(store::FileKind::XKY)) != store::kNoKeyDefault;
}

KeyDecision MatchExitKeys(store::RecordStore& store, const store::Settings& settings,
                          const screen::KeyState& keys, int16_t first, bool key_read) {
  KeyDecision decision;
  bool found = false;
  bool default_seen = false;
  int16_t default_target = 0;
  int16_t default_record = -1;
  uint8_t default_char = 0;
  uint8_t deciding_char = 0;

  store::ChainCursor chain(store, store::FileKind::XKY);
  chain.Start(first);
  do {
    const int16_t record = chain.Record();
    const std::span<const uint8_t> key = store.Current(store::FileKind::XKY);
    ++decision.exitKeyOrdinal;
    const uint8_t key_char = store::xky::Char(key);
    if (KeyMatches(store::xky::Code(key), key_char, keys)) {
      decision.next_frame = store::xky::TargetFrame(key);
      decision.cause = FrameCause::ExitKey;
      decision.record = record;
      found = true;
      deciding_char = key_char;
      break;
    }
    if (key_char == store::kNoKeyDefault || (key_char == store::kAnyKeyDefault && key_read)) {
      default_target = store::xky::TargetFrame(key);
      default_char = key_char;
      default_record = record;
      default_seen = true;
    }
  } while (chain.Advance());

  if (!found && default_seen) {
    decision.next_frame = default_target;
    decision.cause = FrameCause::DefaultEntry;
    decision.record = default_record;
    found = true;
    deciding_char = default_char;
  }
  if (!found || deciding_char == store::kNoKeyDefault || deciding_char == store::kAnyKeyDefault) {
    if (const KeyDecision global = MatchGlobalKeys(settings, keys); global.next_frame) {
      decision.next_frame = global.next_frame;
      decision.global_key_taken = true;
      decision.cause = global.cause;
      decision.record = global.record;
    }
  }
  return decision;
}

std::optional<int16_t> FollowExits(store::RecordStore& store, const numbers::Counters& counters,
                                   const screen::Display& display, int16_t first_ctr,
                                   int16_t first_xit, ExitTaken* exit_taken) {
  // The place in the exit chain carries over from one exit test to the next. A frame without an
  // exit chain has no exits to take: its tests find nothing, whatever the XIT buffer still holds
  // from an earlier frame.
  store::ChainCursor exit_chain(store, store::FileKind::XIT);
  bool exit_chain_started = false;
  bool exit_chain_ended = first_xit < 0;
  std::optional<int16_t> target;

  WalkCtrChain(store, display, first_ctr, [&](std::span<const uint8_t> op) {
    if (store::ctr::Operator(op) != kExitTest || exit_chain_ended) return true;
    const double counter = numbers::CounterValue(counters, store::ctr::CounterIndex(op));
    // The count is tested after each exit record is taken, so every test takes at least one,
    // and a count that is not a whole number is rounded up by the comparison.
    const double count = store::ctr::Operand(op);
    for (int taken = 0; taken < count || taken == 0; ++taken) {
      if (exit_chain_started) {
        if (!exit_chain.Advance()) {
          exit_chain_ended = true;
          break;
        }
      } else {
        exit_chain.Start(first_xit);
        exit_chain_started = true;
      }
      const int16_t xit = exit_chain.Record();
      const std::span<const uint8_t> exit = store.Current(store::FileKind::XIT);
      const double low = ResolveBound(counters, store::xit::Low(exit));
      const double high = ResolveBound(counters, store::xit::High(exit));
      if (low <= counter && counter <= high) {
        target = store::xit::TargetFrame(exit);
        if (exit_taken != nullptr) {
          *exit_taken = {.exit_record = xit,
                         .counter = store::ctr::CounterIndex(op),
                         .counter_value = counter};
        }
        return false;
      }
      if (store::xit::NextExit(exit) < 0) {
        exit_chain_ended = true;
        break;
      }
    }
    return true;
  });
  return target;
}

}  // namespace lectern::logic
