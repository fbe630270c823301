// The repetition of a held key, as a PC keyboard did it itself: the host's own key repeat follows
// the desktop's settings, but a lesson was written for the PC's pace (its cursor moves and its
// menus scroll at that speed), so a front-end that sees keys go down and up ignores the host's
// repeats and asks this.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace lectern::frontends::realtime {

// The PC keyboard's power-on typematic settings: the first repeat half a second after the press,
// then 10.9 repeats a second (one every 91.7 ms), the figures the keyboard started with unless a
// program changed them.
inline constexpr uint64_t kTypematicDelay_ms = 500;
inline constexpr uint64_t kTypematicRepeatsPer10s = 109;

// Times are the caller's clock in milliseconds; nothing here reads a clock, so a run is the same
// for the same times.
class Typematic {
 public:
  // The key went down: it becomes the held key, and its delay starts. On a PC the last key
  // pressed is the one that repeats, so a press of another key while one is held restarts the
  // delay for the new one.
  void Press(platform::Key key, uint64_t now_ms);
  // The held key was released; nothing repeats until the next press. The host calls it for the
  // release of the key that was pressed last only: releasing an earlier key did not stop the
  // repeats of a later one.
  void Release();
  // The number of repeats of the held key due by now_ms that were not yet asked for; they are
  // counted as delivered. At most the keyboard buffer's size: a PC put the rest into a full
  // buffer, which dropped them, so more would change nothing but the time spent.
  int RepeatsDue(uint64_t now_ms);
  // When the next repeat is due, for the timeout of the host's event wait; nothing when no key
  // is held.
  std::optional<uint64_t> NextRepeatMs() const;
  // The key that repeats, if one is held.
  std::optional<platform::Key> HeldKey() const;

 private:
  // The time of repeat number n (from 0) of the current press.
  uint64_t RepeatAtMs(uint64_t n) const;

  std::optional<platform::Key> held_;
  uint64_t pressed_at_ms_ = 0;
  uint64_t repeats_delivered_ = 0;
};

}  // namespace lectern::frontends::realtime
