#include "frontends/web/web_host.h"

#include <algorithm>

#include "frontends/web/key_events.h"
#include "platform/errors.h"
#include "platform/render.h"

namespace lectern::frontends::web {
namespace {

using platform::IdleKind;
using platform::Machine;

// A browser runs a timer that was set from inside a timer no sooner than about 4 ms later, so
// shorter sleeps are left to add up.
constexpr uint64_t kShortestTurnMs = 4;
// The longest the player keeps the browser from its events while it runs without sleeping.
constexpr uint64_t kLongestRunMs = 16;
// A player that waits without changing its screen (a blinking cursor between its blinks, a
// pause) runs this far ahead of real time before it sleeps, so that it wakes a few times a second
// rather than at every 10 ms step. What it shows is shown on time all the same: a changed screen
// waits for real time to catch up first. A key wakes it at once, and reaches the lesson before
// anything the lesson does next is shown; only a lesson that times its learner between two
// pictures could tell, by less than this.
constexpr uint64_t kMostAheadMs = 100;

}  // namespace

uint32_t WebHost::ClockSeed(const Machine&) {
  return static_cast<uint32_t>(PageTimeOfDayMs());
}

void WebHost::Bell(Machine&) {
  Beep();
}

void WebHost::Idle(Machine& pc, IdleKind kind) {
  feed_.BeginMoment(pc.clock_ms);
  if (kind != IdleKind::BlockingRead) {
    const uint64_t now_ms = PageNowMs();
    const uint64_t ahead_ms = pacer_.SleepMs(pc.clock_ms, now_ms);
    const realtime::ScreenWatch::Look look = screen_watch_.Check(pc, 0, now_ms);
    // A held key's next repeat is due on time too, not after a sleep that runs past it.
    std::optional<uint64_t> repeat_in_ms;
    if (const std::optional<uint64_t> repeat_ms = typematic_.NextRepeatMs()) {
      repeat_in_ms = *repeat_ms > now_ms ? *repeat_ms - now_ms : 0;
    }
    if (look.show || ahead_ms >= kMostAheadMs || (repeat_in_ms && ahead_ms >= *repeat_in_ms) ||
        now_ms >= last_turn_ms_ + kLongestRunMs) {
      GiveTurn(std::min(ahead_ms, repeat_in_ms.value_or(ahead_ms)), WakeOn::TimerOrEvent);
      last_turn_ms_ = PageNowMs();
    }
    TakeEvents();
    SleepWhileHidden(pc);
    TakeRepeats();
    if (look.show) Show(pc, look.phase);
    ThrowIfStopped();
    if (feed_.HandOver(pc)) KeepKeyScript(recording_.Text());
    return;
  }
  const uint64_t entry_clock_ms = pc.clock_ms;
  const uint64_t entry_real_ms = PageNowMs();
  while (true) {
    TakeEvents();
    TakeRepeats();
    const uint64_t now_ms = PageNowMs();
    std::optional<uint64_t> wake_ms = Present(pc, now_ms);
    ThrowIfStopped();
    if (feed_.HasKeyFor(pc.keyboard)) break;
    if (const std::optional<uint64_t> repeat_ms = typematic_.NextRepeatMs()) {
      wake_ms = std::min(wake_ms.value_or(*repeat_ms), *repeat_ms);
    }
    // A hidden tab has no picture to keep up; only an event wakes it.
    if (PageHidden()) wake_ms.reset();
    std::optional<uint64_t> sleep_ms;
    if (wake_ms) sleep_ms = std::max<uint64_t>(*wake_ms, now_ms + 1) - now_ms;
    GiveTurn(sleep_ms, WakeOn::TimerOrEvent);
    last_turn_ms_ = PageNowMs();
  }
  const uint64_t now_ms = PageNowMs();
  pc.clock_ms = feed_.BlockingReadClock(entry_clock_ms, now_ms - entry_real_ms);
  if (feed_.HandOver(pc)) KeepKeyScript(recording_.Text());
  pacer_.Restart(pc.clock_ms, now_ms);
}

void WebHost::PassStarted(Machine& pc) {
  TurnIfDue(pass_limiter_.SleepUs(PageNowUs()) / 1000);
  TakeEvents();
  SleepWhileHidden(pc);
  Present(pc, PageNowMs());
  ThrowIfStopped();
}

void WebHost::TurnIfDue(uint64_t sleep_ms) {
  const uint64_t now_ms = PageNowMs();
  if (sleep_ms < kShortestTurnMs && now_ms < last_turn_ms_ + kLongestRunMs) return;
  // A key ends the sleep: the player answers it at once, catching up on the steps it slept.
  GiveTurn(sleep_ms, WakeOn::TimerOrEvent);
  last_turn_ms_ = PageNowMs();
}

void WebHost::SleepWhileHidden(Machine& pc) {
  if (!PageHidden()) return;
  while (PageHidden() && !stopped_) {
    GiveTurn(std::nullopt, WakeOn::TimerOrEvent);
    TakeEvents();
  }
  last_turn_ms_ = PageNowMs();
  // The lesson goes on where it was, not hurrying through the time it was hidden.
  pacer_.Restart(pc.clock_ms, last_turn_ms_);
  pass_limiter_.Restart();
  screen_watch_.WantRedraw();
}

void WebHost::TakeEvents() {
  while (const std::optional<PageEvent> event = TakePageEvent()) {
    switch (event->kind) {
      case PageEventKind::KeyDown:
        KeyDown(event->key);
        break;
      case PageEventKind::KeyUp:
        KeyUp(event->key);
        break;
      case PageEventKind::Blur:
      case PageEventKind::Visibility:
        // The release of a held key may go elsewhere now; stop its repeats.
        typematic_.Release();
        held_code_.reset();
        break;
      case PageEventKind::Stop:
        stopped_ = true;
        break;
    }
  }
}

void WebHost::KeyDown(const BrowserKey& press) {
  // The browser's own repeat follows the desktop's settings; held keys repeat at the PC's pace,
  // from the typematic.
  if (press.repeat) return;
  const PressOutcome outcome = OutcomeOfPress(press);
  switch (outcome.host) {
    case realtime::HostKey::ToggleFullscreen:
      ToggleFullscreen();
      return;
    case realtime::HostKey::Prefix:
      // F12 is the browser's (its developer tools); the window's commands after it have no
      // place in a page.
      return;
    case realtime::HostKey::None:
      break;
  }
  if (!outcome.key) return;
  feed_.Type(*outcome.key);
  typematic_.Press(*outcome.key, PageNowMs());
  held_code_ = press.code;
}

void WebHost::KeyUp(const BrowserKey& release) {
  if (held_code_ == release.code) {
    typematic_.Release();
    held_code_.reset();
  }
}

void WebHost::TakeRepeats() {
  const int repeats = typematic_.RepeatsDue(PageNowMs());
  const std::optional<platform::Key> held = typematic_.HeldKey();
  if (!held) return;
  for (int i = 0; i < repeats; ++i) feed_.Type(*held);
}

void WebHost::ThrowIfStopped() const {
  if (stopped_) throw platform::RunEnded{platform::ExitStatus::Success};
}

std::optional<uint64_t> WebHost::Present(const Machine& pc, uint64_t now_ms) {
  const realtime::ScreenWatch::Look look = screen_watch_.Check(pc, 0, now_ms);
  if (look.show) Show(pc, look.phase);
  return look.wake_ms;
}

void WebHost::Show(const Machine& pc, platform::BlinkPhase phase) {
  const platform::RgbImage image = platform::RenderScreen(pc, phase);
  const size_t pixels = static_cast<size_t>(image.width_px) * image.height_px;
  rgba_.resize(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    rgba_[i * 4] = image.rgb[i * 3];
    rgba_[i * 4 + 1] = image.rgb[i * 3 + 1];
    rgba_[i * 4 + 2] = image.rgb[i * 3 + 2];
    rgba_[i * 4 + 3] = 0xFF;
  }
  ShowPicture(rgba_.data(), image.width_px, image.height_px);
}

}  // namespace lectern::frontends::web
