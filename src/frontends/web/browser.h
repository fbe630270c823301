// What the web front-end asks of the page around it: the page's clock, a turn for the browser
// (the player's thread is the browser's own, so every wait gives the browser its event loop until
// a timer or a page event), the page's events, the canvas, the bell and fullscreen. Implemented
// by browser.cpp in JavaScript for the page's script (page/player_page.js), which keeps the
// events in a queue until the player takes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lectern::frontends::web {

// Milliseconds and microseconds of the page's monotonic clock.
uint64_t PageNowMs();
uint64_t PageNowUs();
// Milliseconds since 1970, for the random seed.
uint64_t PageTimeOfDayMs();

enum class WakeOn { Timer, TimerOrEvent };
// Gives the browser its turn for `sleep_ms` (0: one turn and straight back), or, with
// TimerOrEvent, until a page event is queued if that comes first. No timer at all when
// `sleep_ms` is empty: then only an event wakes the player.
void GiveTurn(std::optional<uint64_t> sleep_ms, WakeOn wake);

enum class PageEventKind : uint8_t {
  KeyDown = 1,
  KeyUp = 2,
  // The page lost the keyboard (another window or tab): a held key's release goes elsewhere.
  Blur = 3,
  // The tab was hidden or shown again.
  Visibility = 4,
  // The person opened another lesson: the run ends.
  Stop = 5,
};

// A browser KeyboardEvent as the page saw it: its `code` (the key's position), its `key` (what the
// layout makes of it: a character, or a name such as "Enter" or "Dead") and the modifier state.
struct BrowserKey {
  std::string code;
  std::string key;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;
  bool meta = false;
  bool num_lock = false;
  bool repeat = false;  // the browser's own auto-repeat
};

struct PageEvent {
  PageEventKind kind = PageEventKind::KeyDown;
  BrowserKey key;  // KeyDown and KeyUp
};

// The oldest queued page event, if any.
std::optional<PageEvent> TakePageEvent();
bool PageHidden();

// Shows `width_px` x `height_px` pixels of RGBA on the canvas, which takes that size.
void ShowPicture(const uint8_t* rgba, int width_px, int height_px);
void Beep();
void ToggleFullscreen();
// Keeps the key script of the keys typed so far where the page can give it out.
void KeepKeyScript(const std::string& script);

}  // namespace lectern::frontends::web
