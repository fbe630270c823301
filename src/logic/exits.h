// Exit keys, global keys and exits by counter value: what decides the next frame.
#pragma once

#include <cstdint>
#include <span>

#include "logic/counters.h"
#include "screen/screen_state.h"
#include "store/defaults_record.h"
#include "store/record_store.h"

namespace lectern::logic {

// What one frame's key loop leaves for the rest of the frame.
struct FrameKeys {
  bool global_key_taken = false;
  // Position of the exit-key record that matched, or the number of records examined.
  int16_t exitKeyOrdinal = 0;
};

// A key entry matches when its code equals KeyCode and its character equals KeyChar with a to z
// upper-cased.
bool KeyMatches(uint8_t code, uint8_t character, const screen::ScreenState& keys);

// Walks the frame's exit keys from `first`; true when the next frame is decided (then in
// next_frame). key_read: a key was read in this frame, so the any-key default may apply.
bool MatchExitKeys(store::RecordStore& store, const store::Settings& settings,
                   const screen::ScreenState& keys, int16_t first, int16_t& next_frame,
                   FrameKeys& frame_keys, bool key_read);
// The five global keys of the settings, first match wins.
bool MatchGlobalKeys(const store::Settings& settings, const screen::ScreenState& keys,
                     int16_t& next_frame, FrameKeys& frame_keys);
// The exit tests (CTR records with operator E) of the chain from first_ctr against the exit
// chain from first_xit.
void FollowExits(store::RecordStore& store, const Counters& counters, int16_t first_ctr,
                 int16_t first_xit, int16_t& next_frame);

}  // namespace lectern::logic
