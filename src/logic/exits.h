// Exit keys, global keys and exits by counter value: what decides the next frame.
#pragma once

#include <cstdint>
#include <optional>

#include "logic/counters.h"
#include "screen/keyboard.h"
#include "screen/messages.h"
#include "store/defaults_record.h"
#include "store/record_store.h"

namespace lectern::logic {

// What one frame's key loop leaves for the rest of the frame.
struct FrameKeys {
  bool global_key_taken = false;
  // Position of the exit-key record that matched, or the number of records examined.
  int16_t exitKeyOrdinal = 0;
};

// What matching the key last read decided.
struct KeyDecision {
  // The frame the key leads to; nothing while the frame still waits for a key that decides.
  std::optional<int16_t> next_frame;
  // The decision came from one of the global keys.
  bool global_key_taken = false;
  // As FrameKeys counts it; 0 when no exit-key record was examined.
  int16_t exitKeyOrdinal = 0;
};

// A key entry matches when its code equals KeyCode and its character equals KeyChar with a to z
// upper-cased.
bool KeyMatches(uint8_t code, uint8_t character, const screen::KeyState& keys);

// Walks the frame's exit keys from `first` for the key in `keys`. key_read: a key was read in
// this frame, so the any-key default may apply. A default entry (or no match at all) leaves the
// choice to a matching global key.
KeyDecision MatchExitKeys(store::RecordStore& store, const store::Settings& settings,
                          const screen::KeyState& keys, int16_t first, bool key_read);
// The five global keys of the settings, first match wins.
KeyDecision MatchGlobalKeys(const store::Settings& settings, const screen::KeyState& keys);
// The exit tests (CTR records with operator E) of the chain from first_ctr against the exit
// chain from first_xit: the target of the first exit whose bounds hold the tested counter, if
// any. A CTR record that does not exist is reported on `display` and the walk goes on with the
// record the buffer still holds. With a negative first_xit the frame has no exits: nothing is
// taken.
std::optional<int16_t> FollowExits(store::RecordStore& store, const Counters& counters,
                                   const screen::Display& display, int16_t first_ctr,
                                   int16_t first_xit);

}  // namespace lectern::logic
