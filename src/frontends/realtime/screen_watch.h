// When a real-time front-end shows the emulated screen again, and in which blink phase.
//
// The adapter blinked characters with attribute bit 7 in hardware; a front-end draws that blink
// itself, from real time. A screen is shown again only when what it is made from changed (the
// screen's memory, its mode, the blink phase, or what the front-end draws over it), and at most
// once per display refresh, so that an unchanged screen costs nothing to keep up.
//
// Nothing here reads a clock: the caller passes the time in, in milliseconds of its own clock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/machine.h"
#include "platform/render.h"

namespace lectern::frontends::realtime {

// The CGA blinked its blink attribute every 16 of its 60 Hz frames: on and off about 1.9 times a
// second.
inline constexpr uint64_t kBlinkHalfPeriodMs = 16 * 1000 / 60;

// True when the screen showing is the text screen and a cell on it has the blink attribute.
bool AnyBlinkingCell(const platform::Machine& pc);
// The blink phase at `now_ms` of a screen with blinking cells.
platform::BlinkPhase BlinkPhaseAt(uint64_t now_ms);
// When the blink phase next changes after `now_ms`.
uint64_t NextBlinkChangeMs(uint64_t now_ms);

class ScreenWatch {
 public:
  // What the front-end draws over the screen, as a number of its own (0: nothing); a change of
  // it is a change of the picture.
  using Overlay = uint8_t;

  struct Look {
    // The screen is to be shown now, drawn in `phase`; it counts as shown from here on.
    bool show = false;
    platform::BlinkPhase phase = platform::BlinkPhase::Visible;
    // When to look again, if ever: the next blink, or the end of a refresh that held a changed
    // screen back.
    std::optional<uint64_t> wake_ms;
  };

  // The shortest time between two pictures shown: the display's refresh interval.
  void SetRefreshMs(uint64_t refresh_ms) { refresh_ms_ = refresh_ms; }
  // A new lesson: its first screen is shown at once.
  void Restart();
  // The picture is to be shown again even if the screen is the same (the front-end lost it).
  void WantRedraw() { redraw_wanted_ = true; }
  bool RedrawWanted() const { return redraw_wanted_; }
  // The front-end shows something else now: any screen is a change after it.
  void ForgetShown() { shown_.clear(); }

  // Looks at the screen at `now_ms`.
  Look Check(const platform::Machine& pc, Overlay overlay, uint64_t now_ms);
  // The bytes that the picture last shown was made from: equal bytes make the same picture, so
  // they can stand for it (as the key of a picture already composed).
  std::span<const uint8_t> ShownBytes() const { return shown_; }

 private:
  // The picture last shown: the overlay, the mode and blink phase, the screen's memory.
  std::vector<uint8_t> shown_;
  bool redraw_wanted_ = true;
  std::optional<uint64_t> last_shown_ms_;
  uint64_t refresh_ms_ = 16;
};

}  // namespace lectern::frontends::realtime
