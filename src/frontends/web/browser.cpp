/*
 * Carries calls from the player to the page through small JavaScript functions built into the wasm
 * module. Numbers cross as they are; text and pixels cross as addresses in wasm memory, which the
 * JavaScript side reads or fills. Events are pulled: GiveTurn suspends the player so the browser
 * can run, and TakePageEvent then takes one event per call. Apart from the clocks, each call needs
 * Module.page to be set up first.
 */
#include "frontends/web/browser.h"

#include <emscripten.h>

#include <array>

namespace {

// The page's script object is Module.page; see page/player_page.js for the other side.
// NOLINTBEGIN: JavaScript inside the macros.
EM_JS(double, lectern_browser_now_ms, (), { return performance.now(); });
EM_JS(double, lectern_browser_time_of_day_ms, (), { return Date.now(); });
// Sleeps with Asyncify: the wasm stack unwinds, the browser runs, and the page wakes the player.
EM_JS(void, lectern_browser_wait, (double sleep_ms, int on_event), {
  return Asyncify.handleSleep(function(wakeUp) { Module.page.sleep(sleep_ms, on_event, wakeUp); });
});
// Pointers arrive as byte addresses, so flags is shifted to index 32-bit words: address 4096 is
// HEAP32[1024]. stringToUTF8 counts the closing zero in its limit, so a 64-byte buffer holds at
// most 63 bytes of text.
EM_JS(int, lectern_browser_take_event,
      (int* flags, char* code, int code_bytes, char* key, int key_bytes), {
        const event = Module.page.takeEvent();
        if (!event) return 0;
        HEAP32[flags >> 2] = event.flags || 0;
        stringToUTF8(event.code || "", code, code_bytes);
        stringToUTF8(event.key || "", key, key_bytes);
        return event.kind;
      });
EM_JS(int, lectern_browser_hidden, (), { return Module.page.hidden ? 1 : 0; });
// The array is a view of wasm memory, not a copy, so a page that needs the pixels after this call
// must copy them.
EM_JS(void, lectern_browser_show, (const uint8_t* rgba, int width, int height), {
  Module.page.showPicture(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width,
                          height);
});
EM_JS(void, lectern_browser_beep, (), { Module.page.beep(); });
EM_JS(void, lectern_browser_fullscreen, (), { Module.page.toggleFullscreen(); });
EM_JS(void, lectern_browser_key_script, (const char* script),
      { Module.page.keyScript = UTF8ToString(script); });
// NOLINTEND

// The bits of the flags word, as the page's script packs them.
enum FlagBit : int {
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
  kAltGraph = 8,
  kMeta = 16,
  kNumLock = 32,
  kRepeat = 64,
};

}  // namespace

namespace lectern::frontends::web {

uint64_t PageNowMs() {
  return static_cast<uint64_t>(lectern_browser_now_ms());
}

uint64_t PageNowUs() {
  // Multiplied before the cast to keep the fraction: 12.5 ms gives 12500, where casting first
  // would give 12000.
  return static_cast<uint64_t>(lectern_browser_now_ms() * 1000.0);
}

uint64_t PageTimeOfDayMs() {
  return static_cast<uint64_t>(lectern_browser_time_of_day_ms());
}

void GiveTurn(std::optional<uint64_t> sleep_ms, WakeOn wake) {
  // -1 means no timer, which keeps an empty sleep_ms apart from 0.
  lectern_browser_wait(sleep_ms ? static_cast<double>(*sleep_ms) : -1.0,
                       wake == WakeOn::TimerOrEvent ? 1 : 0);
}

std::optional<PageEvent> TakePageEvent() {
  // A key's code and name are short ("NumpadEnter", "AudioVolumeMute"); longer ones are cut.
  std::array<char, 64> code{};
  std::array<char, 64> key{};
  int flags = 0;
  const int kind = lectern_browser_take_event(&flags, code.data(), static_cast<int>(code.size()),
                                              key.data(), static_cast<int>(key.size()));
  // 0 can mean an empty queue because PageEventKind starts at 1.
  if (kind == 0) return std::nullopt;
  PageEvent event;
  event.kind = static_cast<PageEventKind>(kind);
  event.key.code = code.data();
  event.key.key = key.data();
  event.key.shift = (flags & kShift) != 0;
  event.key.ctrl = (flags & kCtrl) != 0;
  event.key.alt = (flags & kAlt) != 0;
  event.key.alt_graph = (flags & kAltGraph) != 0;
  event.key.meta = (flags & kMeta) != 0;
  event.key.num_lock = (flags & kNumLock) != 0;
  event.key.repeat = (flags & kRepeat) != 0;
  return event;
}

bool PageHidden() {
  return lectern_browser_hidden() != 0;
}

void ShowPicture(const uint8_t* rgba, int width_px, int height_px) {
  lectern_browser_show(rgba, width_px, height_px);
}

void Beep() {
  lectern_browser_beep();
}

void ToggleFullscreen() {
  lectern_browser_fullscreen();
}

void KeepKeyScript(const std::string& script) {
  // UTF8ToString builds a separate JavaScript string, so the page's text outlives this buffer.
  lectern_browser_key_script(script.c_str());
}

}  // namespace lectern::frontends::web
