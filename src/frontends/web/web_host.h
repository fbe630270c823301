// The web front-end's Host: the lesson on a canvas in a page. What every real-time front-end does
// alike (pacing, the pass rate, the blink, when to show the screen, handing keys over and
// recording them, the typematic repeat) is in frontends/realtime; this host adds what is the
// page's: its events, the canvas, the bell through Web Audio and fullscreen.
//
// The player runs on the browser's own thread, so every wait gives the browser its turn (the
// player's stack is unwound and rewound by Asyncify) and nothing ever spins: wait steps sleep on
// a timer until the real time their clock stands for (a few steps at a time while the screen
// stays the same, each change shown on time), a blocking read sleeps until a key, a blink or a
// held key's repeat is due, and a hidden tab sleeps until it is shown again, its clock held still
// meanwhile. A player that never waits still gives the browser a turn at least once per refresh,
// so that the page keeps answering.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/realtime/key_feed.h"
#include "frontends/realtime/pacing.h"
#include "frontends/realtime/screen_watch.h"
#include "frontends/realtime/typematic.h"
#include "frontends/web/browser.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace lectern::frontends::web {

class WebHost : public platform::Host {
 public:
  WebHost() = default;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void Idle(platform::Machine& pc, platform::IdleKind kind) override;
  void PassStarted(platform::Machine& pc) override;
  void Bell(platform::Machine& pc) override;
  // The time of day, as a PC's clock gave it: each visit to a lesson draws other numbers.
  uint32_t ClockSeed(const platform::Machine& pc) override;

  // The keys typed so far as a key script that a headless run replays (with the same seed).
  std::string KeyScript() const { return recording_.Text(); }

 private:
  void TakeEvents();
  void KeyDown(const BrowserKey& press);
  void KeyUp(const BrowserKey& release);
  void TakeRepeats();
  void ThrowIfStopped() const;
  // Gives the browser a turn of `sleep_ms` when that is long enough for a timer, or when the
  // player has kept the browser waiting for a refresh; otherwise goes on at once. For passes.
  void TurnIfDue(uint64_t sleep_ms);
  // While the tab is hidden: sleeps until it is shown again, then restarts the pacing there.
  void SleepWhileHidden(platform::Machine& pc);
  // Shows the screen if it changed and a refresh has passed; returns when the picture next needs
  // attention (a blink, a show held back), if ever.
  std::optional<uint64_t> Present(const platform::Machine& pc, uint64_t now_ms);
  void Show(const platform::Machine& pc, platform::BlinkPhase phase);

  realtime::KeyRecording recording_{"a Lectern page"};
  realtime::KeyFeed feed_{&recording_};
  realtime::Typematic typematic_;
  // The code of the key whose press is repeating, for its release.
  std::optional<std::string> held_code_;
  realtime::ScreenWatch screen_watch_;
  realtime::ClockPacer pacer_;
  realtime::PassLimiter pass_limiter_;
  std::vector<uint8_t> rgba_;
  uint64_t last_turn_ms_ = 0;
  bool stopped_ = false;
};

}  // namespace lectern::frontends::web
