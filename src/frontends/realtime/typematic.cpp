#include "frontends/realtime/typematic.h"

#include <algorithm>

namespace lectern::frontends::realtime {

void Typematic::Press(platform::Key key, uint64_t now_ms) {
  held_ = key;
  pressed_at_ms_ = now_ms;
  repeats_delivered_ = 0;
}

void Typematic::Release() {
  held_.reset();
}

uint64_t Typematic::RepeatAtMs(uint64_t n) const {
  // Whole milliseconds, rounded up, from the exact 10000/109 ms period, so that the repeats
  // keep the PC's rate over any length of hold instead of drifting by a rounded period.
  const uint64_t after_delay_ms =
      (n * 10000 + kTypematicRepeatsPer10s - 1) / kTypematicRepeatsPer10s;
  return pressed_at_ms_ + kTypematicDelay_ms + after_delay_ms;
}

int Typematic::RepeatsDue(uint64_t now_ms) {
  if (!held_) return 0;
  const uint64_t first_ms = pressed_at_ms_ + kTypematicDelay_ms;
  if (now_ms < first_ms) return 0;
  // Repeat n is due once n * 10000 / 109 ms of the hold after the delay have passed.
  const uint64_t due_so_far = (now_ms - first_ms) * kTypematicRepeatsPer10s / 10000 + 1;
  if (due_so_far <= repeats_delivered_) return 0;
  const uint64_t due = due_so_far - repeats_delivered_;
  // Repeats beyond the buffer's size are skipped, not saved up for later.
  repeats_delivered_ = due_so_far;
  return static_cast<int>(std::min<uint64_t>(due, platform::kKeyBufferKeys));
}

std::optional<uint64_t> Typematic::NextRepeatMs() const {
  if (!held_) return std::nullopt;
  return RepeatAtMs(repeats_delivered_);
}

std::optional<platform::Key> Typematic::HeldKey() const {
  return held_;
}

}  // namespace lectern::frontends::realtime
