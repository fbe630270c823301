// Exit keys, global keys and exits by counter value: what decides the next frame.
#pragma once

#include <cstdint>
#include <optional>

#include "numbers/counters.h"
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

// What chose the frame a pass arrives at, as the trace tells it.
enum class FrameCause : uint8_t {
  Start,         // the first frame of the lesson, from the settings
  ExitKey,       // an exit-key record that names the key read
  DefaultEntry,  // an exit-key record of the no-key or any-key default
  GlobalKey,     // one of the five global keys of the settings
  CounterExit,   // an exit whose bounds held the tested counter
  Unchanged,     // nothing chose another frame, so the same frame runs again
};

// The decision behind the current frame, kept as plain numbers so that recording it in the frame
// cycle costs no allocation; the trace turns it into words.
struct FrameChoice {
  FrameCause cause = FrameCause::Start;
  // ExitKey, DefaultEntry, GlobalKey: the key bytes the key loop compared (KeyCode and KeyChar
  // as read); both 0 when no key was read, as when a no-key default decides.
  uint8_t key_code = 0;
  uint8_t key_char = 0;
  // The XKY record (ExitKey, DefaultEntry), the XIT record (CounterExit), or the global key's
  // number from 1 to 5 (GlobalKey).
  int16_t record = -1;
  // CounterExit: the counter tested and the value it had.
  uint8_t counter = 0;
  double counter_value = 0.0;
};

// What matching the key last read decided.
struct KeyDecision {
  // The frame the key leads to; nothing while the frame still waits for a key that decides.
  std::optional<int16_t> next_frame;
  // The decision came from one of the global keys.
  bool global_key_taken = false;
  // As FrameKeys counts it; 0 when no exit-key record was examined.
  int16_t exitKeyOrdinal = 0;
  // With next_frame: ExitKey, DefaultEntry or GlobalKey, and FrameChoice's record for it.
  FrameCause cause = FrameCause::Unchanged;
  int16_t record = -1;
};

// The exit that FollowExits took.
struct ExitTaken {
  int16_t exit_record = 0;  // the XIT record whose bounds held the counter
  uint8_t counter = 0;
  double counter_value = 0.0;
};

// A key entry matches when its code equals KeyCode and its character equals KeyChar with a to z
// upper-cased.
bool KeyMatches(uint8_t code, uint8_t character, const screen::KeyState& keys);

// A frame waits for a key when it has exit keys (`first` is not -1) and the first of them is not
// the no-key default. Fetches that first record into the XKY buffer.
bool FrameWaitsForKey(store::RecordStore& store, int16_t first);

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
// taken. `exit_taken`, when not null, is told which exit and counter decided.
std::optional<int16_t> FollowExits(store::RecordStore& store, const numbers::Counters& counters,
                                   const screen::Display& display, int16_t first_ctr,
                                   int16_t first_xit, ExitTaken* exit_taken = nullptr);

}  // namespace lectern::logic
