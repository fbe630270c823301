// The browser's key presses turned into PC keys: any KeyboardEvent a page may hand over (any
// `code`, any `key` text, not always UTF-8, any modifiers) gives a host key, a PC key or nothing.
//   byte 0: the modifiers and the repeat flag, a bit each
//   then the `code` up to the first 0 byte, and the `key` text after it.
// A PC key of character 0 is an extended key and must carry a scan code; one with a character
// must not be a NUL, which would read as the first half of an extended key.
#include <algorithm>
#include <string>

#include "frontends/web/key_events.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const auto* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  const size_t split = static_cast<size_t>(std::find(text, text + length, '\0') - text);
  frontends::web::BrowserKey press;
  press.code.assign(text, split);
  if (split < length) press.key.assign(text + split + 1, length - split - 1);
  press.shift = (flags & 1) != 0;
  press.ctrl = (flags & 2) != 0;
  press.alt = (flags & 4) != 0;
  press.alt_graph = (flags & 8) != 0;
  press.meta = (flags & 16) != 0;
  press.num_lock = (flags & 32) != 0;
  press.repeat = (flags & 64) != 0;
  const frontends::web::PressOutcome outcome = frontends::web::OutcomeOfPress(press);
  if (outcome.key && outcome.key->character == 0 && outcome.key->scan == 0) __builtin_trap();
  return 0;
}
