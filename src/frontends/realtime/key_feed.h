// How the person's keys reach the player, and how they are recorded.
//
// Keys are handed over one per idle moment of the player (a blocking read, a wait step or a spin
// poll), never several at once, which is exactly how a headless run takes the keys of a script.
// That is what makes a recording replay exactly: each key is written with the wait, in the
// player's own clock, that puts it at the same idle moment of a headless run.
//
// A headless run takes a `wait:N` token at the first idle moment after the key before it and then
// takes the next key at the first idle moment whose clock has reached that moment's clock plus N
// (a blocking read jumps the clock there). So the feed remembers the clock of the first moment
// after each key, and writes the difference. A key given at that same first moment needs no wait.
// One case needs help from the clock: a blocking read right after a wait step has the step's clock,
// and a key given there would be taken one moment early by the replay; the feed moves the clock
// of such a read on by 1 ms, which a blocking read may do.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace lectern::frontends::realtime {

// The text of a recording: a key script that the headless front-end reads back.
class KeyRecording {
 public:
  // `where` names what the keys were typed in, for the script's first line.
  explicit KeyRecording(std::string_view where = "a Lectern window");
  void Wait(uint64_t wait_ms);
  void Key(platform::Key key);
  // The script so far, ending in a newline.
  std::string Text() const { return text_ + "\n"; }

 private:
  void Token(const std::string& token);

  std::string text_;
  int tokens_on_line_ = 0;
};

class KeyFeed {
 public:
  // recording may be null: nothing is recorded.
  explicit KeyFeed(KeyRecording* recording = nullptr) : recording_(recording) {}

  // A key the person typed (or a repeat of a held key): it goes into the buffer at the next idle
  // moment, and is dropped there if the buffer is full, as a PC dropped it.
  void Type(platform::Key key) { typed_.push_back(key); }
  // A pasted key: it waits until the buffer has room, so a long paste never overflows it.
  void Paste(platform::Key key) { pasted_.push_back(key); }
  // True when a key could be handed over at a moment with this many keys waiting.
  bool HasKeyFor(const platform::Keyboard& keyboard) const;
  bool HasTypedKeys() const { return !typed_.empty(); }
  size_t PastedKeys() const { return pasted_.size(); }

  // Starts an idle moment; the clock is as the player left it (already advanced by a wait step or
  // a spin poll).
  void BeginMoment(uint64_t clock_ms);
  // The clock a blocking read that began at `entry_clock_ms` and has waited `waited_ms` of real
  // time should have when it hands over a key.
  uint64_t BlockingReadClock(uint64_t entry_clock_ms, uint64_t waited_ms) const;
  // Hands over at most one key at this moment (the clock must be the moment's, or the one that
  // BlockingReadClock gave); returns true when a key was handed over (even if the full buffer
  // dropped it). At most one key per moment: a second call in the same moment does nothing.
  bool HandOver(platform::Machine& pc);

 private:
  std::deque<platform::Key> typed_;
  std::deque<platform::Key> pasted_;
  KeyRecording* recording_;
  // The clock of the first moment after the last key handed over (or of the first moment of all):
  // the moment at which a replay takes the wait before the next key.
  uint64_t wait_base_ms_ = 0;
  // The clock of the moment before the current one (none before the second moment).
  std::optional<uint64_t> previous_moment_ms_;
  // The current moment's clock, moved on when a blocking read hands over at a later clock.
  uint64_t moment_ms_ = 0;
  bool in_a_moment_ = false;
  bool first_after_key_ = true;
  bool handed_over_this_moment_ = false;
};

}  // namespace lectern::frontends::realtime
