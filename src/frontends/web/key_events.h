// The page's key presses turned into the keys a PC keyboard put into the BIOS buffer, through the
// one table of PC keys that every front-end shares.
//
// A press goes by its `code` (the key's position, whatever the layout) to a PC key, and the
// modifiers held with it; host keys are taken first, then the keys that the PC made from the press
// itself (function keys, the cursor block, Ctrl and Alt with a letter). A press that types text
// brings its character in `key`, composed by the host layout (dead keys and AltGr included), and
// that character is typed as code page 437.
#pragma once

#include <optional>
#include <string_view>

#include "frontends/realtime/host_keys.h"
#include "frontends/web/browser.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace lectern::frontends::web {

// The PC key at the position a browser's KeyboardEvent.code names; nothing for a key the PC
// keyboard did not have (the logo keys, media keys) and for the modifier keys themselves.
std::optional<platform::PcKey> PcKeyForCode(std::string_view code);

// The modifiers of a press. A browser reports AltGr as its own modifier, and on some systems as
// Ctrl and Alt as well: with AltGr held, those two are AltGr's and not the person's.
platform::HeldModifiers HeldModifiersOf(const BrowserKey& press);

// What a key press does: a host key, a key for the lesson, or nothing.
struct PressOutcome {
  realtime::HostKey host = realtime::HostKey::None;
  std::optional<platform::Key> key;
};
PressOutcome OutcomeOfPress(const BrowserKey& press);

}  // namespace lectern::frontends::web
