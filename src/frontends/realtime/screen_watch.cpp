/*
 * Decides whether the screen must be drawn again by comparing the bytes it is made from with a
 * kept copy. Check picks the blink phase, gathers the current parts, and compares them with
 * shown_. A difference or a wanted redraw is shown once the refresh interval has passed, and only
 * then is the copy replaced.
 */
#include "frontends/realtime/screen_watch.h"

#include <algorithm>
#include <array>

#include "platform/shown_screen.h"

namespace lectern::frontends::realtime {
namespace {

using platform::Machine;

bool ShowsGraphics(const Machine& pc) {
  return platform::ScreenShowing(pc) == platform::ShownScreen::Graphics;
}

// Everything the renderer reads, so that an unchanged screen is neither rendered nor shown.
// Kept as the bytes themselves: comparing them costs less than a single picture.
struct ScreenParts {
  std::array<uint8_t, 4> header;
  std::span<const uint8_t> memory;
};

// The memory part is a view, not a copy, so it must be used before the machine changes. In text
// mode the graphics mode and colour are 0, so changes to them cause no redraw.
ScreenParts PartsOf(const Machine& pc, platform::BlinkPhase phase) {
  const bool graphics = ShowsGraphics(pc);
  ScreenParts parts{};
  parts.header = {static_cast<uint8_t>(graphics ? 1 : 0),
                  static_cast<uint8_t>(phase == platform::BlinkPhase::Hidden ? 1 : 0),
                  static_cast<uint8_t>(graphics ? pc.graphics.GetGraphMode() : 0),
                  static_cast<uint8_t>(graphics ? pc.graphics.GetBkColor() : 0)};
  if (graphics) {
    parts.memory = pc.graphics.frame();
  } else {
    parts.memory = std::span<const uint8_t>(pc.console.video_memory)
                       .first(platform::kTextColumns * platform::kTextRows * 2);
  }
  return parts;
}

bool SameScreen(const std::vector<uint8_t>& shown, ScreenWatch::Overlay overlay,
                const ScreenParts& parts) {
  // The size test comes first so that the comparisons stay within shown; an emptied copy fails it
  // and matches no screen.
  return shown.size() == 1 + parts.header.size() + parts.memory.size() && shown[0] == overlay &&
         std::equal(parts.header.begin(), parts.header.end(), shown.begin() + 1) &&
         std::equal(parts.memory.begin(), parts.memory.end(),
                    shown.begin() + 1 + parts.header.size());
}

void KeepScreen(std::vector<uint8_t>& shown, ScreenWatch::Overlay overlay,
                const ScreenParts& parts) {
  shown.assign(1, overlay);
  shown.insert(shown.end(), parts.header.begin(), parts.header.end());
  shown.insert(shown.end(), parts.memory.begin(), parts.memory.end());
}

}  // namespace

bool AnyBlinkingCell(const Machine& pc) {
  if (ShowsGraphics(pc)) return false;
  for (size_t cell = 0; cell < platform::kTextColumns * platform::kTextRows; ++cell) {
    // Each cell is two bytes, with the attribute in the second.
    if ((pc.console.video_memory[cell * 2 + 1] & 0x80) != 0) return true;
  }
  return false;
}

platform::BlinkPhase BlinkPhaseAt(uint64_t now_ms) {
  return (now_ms / kBlinkHalfPeriodMs) % 2 == 1 ? platform::BlinkPhase::Hidden
                                                : platform::BlinkPhase::Visible;
}

// The half period is 266 ms in whole numbers, so 300 lies in the hidden phase, which ends at 532.
uint64_t NextBlinkChangeMs(uint64_t now_ms) {
  return (now_ms / kBlinkHalfPeriodMs + 1) * kBlinkHalfPeriodMs;
}

void ScreenWatch::Restart() {
  redraw_wanted_ = true;
  last_shown_ms_.reset();
}

ScreenWatch::Look ScreenWatch::Check(const Machine& pc, Overlay overlay, uint64_t now_ms) {
  Look look;
  // Without blinking cells the phase stays Visible, so passing time alone never counts as a
  // change.
  if (AnyBlinkingCell(pc)) {
    look.phase = BlinkPhaseAt(now_ms);
    look.wake_ms = NextBlinkChangeMs(now_ms);
  }
  const ScreenParts parts = PartsOf(pc, look.phase);
  if (!redraw_wanted_ && SameScreen(shown_, overlay, parts)) return look;
  if (last_shown_ms_ && now_ms < *last_shown_ms_ + refresh_ms_) {
    // Changed, but shown less than a refresh ago: come back when the refresh has passed.
    const uint64_t due_ms = *last_shown_ms_ + refresh_ms_;
    // A picture shown at 100 with a 16 ms refresh holds a change at 110 back until 116, or wakes
    // earlier for a blink. Neither the copy nor the redraw flag is touched here, so the next look
    // finds the change again.
    look.wake_ms = look.wake_ms ? std::min(*look.wake_ms, due_ms) : due_ms;
    return look;
  }
  KeepScreen(shown_, overlay, parts);
  last_shown_ms_ = now_ms;
  redraw_wanted_ = false;
  look.show = true;
  return look;
}

}  // namespace lectern::frontends::realtime
