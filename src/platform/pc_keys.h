// The keys of the PC keyboard by position, and the BIOS keys their presses gave.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace lectern::platform {

// A key of the PC keyboard by its position (what a host event names), independent of the host's
// layout. Every front-end (window, terminal, browser) turns its own events into these.
enum class PcKey : uint8_t {
  Esc, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Minus, Equals, Backspace, Tab,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  LeftBracket, RightBracket, Backslash, Semicolon, Quote, Backquote, Comma, Period, Slash,
  Enter, Space,
  // the grey cursor block
  Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete,
  // the numeric keypad
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide,
};

struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_gr = false;
  bool num_lock = false;
};

uint8_t ScanCodeOf(PcKey key);
std::optional<Key> KeyForPress(PcKey key, HeldModifiers held);
std::optional<Key> KeyForCharacter(char32_t character);

}  // namespace lectern::platform
