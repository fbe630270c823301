// SDL's key presses turned into the PC keyboard's keys; what each press gives the lesson is decided
// in platform/pc_keys.h, for every front-end alike.
//
// A press reaches the lesson by one of two roads. Keys that have no character of their own
// (function keys, the cursor block, Enter, Esc, Tab, Backspace, and Ctrl or Alt with a letter)
// are translated here from the key down, by key position, so that they do not depend on the host
// keyboard layout. Keys that type a character (letters, digits, punctuation, space, also through
// dead keys and AltGr) are left to the text input, which knows the host layout and composes
// accents, and that text is turned into code page 437 by platform::KeyForCharacter.
//
// How the window host uses this, per key down:
//   1. HostKeyFor first: a host key is the host's and goes no further.
//   2. While Alt is held, AltNumpad::Digit; a keypad digit it takes goes no further.
//   3. KeyForKeyDown: a key is pushed as it is. A press that gave a key types no text of its own,
//      so the host drops the text input that the same press may bring (Alt+A brings "a" on some
//      systems, Ctrl with a keypad digit brings the digit).
//   4. Otherwise the text input that follows is typed through platform::KeyForCharacter.
// On the release of Alt, AltNumpad::Finish gives the code typed on the keypad, if any.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>

#include "frontends/realtime/host_keys.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace lectern::frontends::window {

// The PC key at an SDL key position; nothing for keys the PC keyboard did not have.
std::optional<platform::PcKey> PcKeyOf(SDL_Scancode scancode);

// The modifiers of SDL's modifier bits: the right Alt and the mode key are AltGr.
platform::HeldModifiers HeldIn(Uint16 modifiers);

// The PC key for a key press, or nothing when the press types text that the text input delivers,
// has no meaning on a PC keyboard, or is a host key. The keycode (the symbol the host layout puts
// on the key) decides only which letter Ctrl or Alt goes with; see the source for why.
std::optional<platform::Key> KeyForKeyDown(SDL_Scancode scancode, SDL_Keycode keycode,
                                           Uint16 modifiers);
// The same, asking SDL for the keycode of the scancode in the current layout.
std::optional<platform::Key> KeyForKeyDown(SDL_Scancode scancode, Uint16 modifiers);

// The host key of a key down (realtime::HostKeyFor of its position and modifiers).
using realtime::HostKey;
HostKey HostKeyFor(SDL_Scancode scancode, Uint16 modifiers);

// Alt held while digits are typed on the numeric keypad types the character of that code, as on a
// PC: feed every key down while Alt is held to Digit, and call Finish when Alt is released.
class AltNumpad {
 public:
  // Takes a keypad digit pressed with Alt held and returns true. Any other key (or a digit
  // without Alt) returns false and forgets the digits so far, as the PC did when another key
  // came between them.
  bool Digit(SDL_Scancode scancode, Uint16 modifiers);
  // The code typed (the number mod 256, as the PC kept it in a byte), once, and starts over.
  // Nothing when no digit came or the code is 0: the PC put nothing into the buffer for 0.
  std::optional<uint8_t> Finish();

 private:
  bool any_digit_ = false;
  uint8_t code_ = 0;
};

// The key that AltNumpad's code stands for: an ordinary key with no scan code, as the PC stored
// it (no single key of the keyboard types it).
platform::Key KeyForAltNumpadCode(uint8_t code);

}  // namespace lectern::frontends::window
