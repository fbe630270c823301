// The keys of the PC keyboard and the codes the BIOS put into its buffer for them: the one table
// of scan codes. Every front-end (window, terminal, browser) turns its own events into a PcKey and
// the modifiers held, and asks here which key the lesson gets; the player's own readers of keys
// (the line editor, the input fields, the key names) take their codes from here too.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace lectern::platform {

// A key of the PC keyboard by its position (what a host event names), independent of the host's
// layout. Every front-end (window, terminal, browser) turns its own events into these.
enum class PcKey : uint8_t {
  Esc,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Digit0,
  Minus,
  Equals,
  Backspace,
  Tab,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  LeftBracket,
  RightBracket,
  Backslash,
  Semicolon,
  Quote,
  Backquote,
  Comma,
  Period,
  Slash,
  Enter,
  Space,
  // the grey cursor block
  Home,
  Up,
  PageUp,
  Left,
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
  // the numeric keypad
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPeriod,
  KeypadEnter,
  KeypadPlus,
  KeypadMinus,
  KeypadMultiply,
  KeypadDivide,
};

inline constexpr int kPcKeyCount = static_cast<int>(PcKey::KeypadDivide) + 1;

struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;     // the left Alt (or any Alt where the host cannot tell them apart)
  bool alt_gr = false;  // right Alt / AltGr: composes text on typing keys, Alt elsewhere
  bool num_lock = false;
};

namespace pc_keys_detail {

// Indexed by PcKey. The grey cursor keys and the keypad's Enter and divide send the same codes as
// their keypad twins (the keyboard sets them apart by a prefix byte the BIOS does not store).
// F11 and F12 came with the enhanced keyboard, and the BIOS stores 85h and 86h for them rather
// than the keyboard's own 57h and 58h, which were taken by then.
inline constexpr std::array<uint8_t, kPcKeyCount> kScanCodes = {
    0x01,                                                              // Esc
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44,        // F1..F10
    0x85, 0x86,                                                        // F11, F12
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,        // 1..9, 0
    0x0C, 0x0D, 0x0E, 0x0F,                                            // - = Backspace Tab
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25,  // A..K
    0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F,  // L..V
    0x11, 0x2D, 0x15, 0x2C,                                            // W..Z
    0x1A, 0x1B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35,              // [ ] \ ; ' ` , . /
    0x1C, 0x39,                                                        // Enter Space
    0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53,        // cursor block
    0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49,        // keypad 0..9
    0x53, 0x1C, 0x4E, 0x4A, 0x37, 0x35,                                // keypad . Enter + - * /
};

}  // namespace pc_keys_detail

// The set-1 scan code of a key position, as the BIOS stores it beside the character.
constexpr uint8_t ScanCodeOf(PcKey key) {
  return pc_keys_detail::kScanCodes[static_cast<size_t>(key)];
}

// The codes the BIOS stored for the combinations that have a code of their own rather than the
// key's: each runs on in key order (Shift+F1 to Shift+F10; Alt+1 to Alt+0, then Alt+- and Alt+=).
inline constexpr uint8_t kShiftF1Scan = 0x54;
inline constexpr uint8_t kCtrlF1Scan = 0x5E;
inline constexpr uint8_t kAltF1Scan = 0x68;
inline constexpr uint8_t kAltDigit1Scan = 0x78;

// The code of Ctrl with a key of the cursor block, 0 for the keys that gave nothing with Ctrl
// (Up, Down, Insert, Delete) and for keys outside the block.
constexpr uint8_t CtrlCursorScanCodeOf(PcKey key) {
  switch (key) {
    case PcKey::Home:
      return 0x77;
    case PcKey::PageUp:
      return 0x84;
    case PcKey::Left:
      return 0x73;
    case PcKey::Right:
      return 0x74;
    case PcKey::End:
      return 0x75;
    case PcKey::PageDown:
      return 0x76;
    default:
      return 0;
  }
}

// The key the BIOS buffer got for a press, for presses that do not type text: function keys
// (F1..F10 with Shift, Ctrl, Alt), the cursor block and keypad (Ctrl forms; keypad digits only
// when NumLock is off or Shift turns it round), Enter, Esc, Tab (Shift+Tab), Backspace, and the
// typing keys with Ctrl or Alt (Ctrl+A = character 1 with A's scan code, Alt+A = extended key of
// A's scan code, Alt+1..Alt+=, Ctrl+[ and the other control characters). Nothing for a press that
// types text (the host's text input brings it, then KeyForCharacter), for F11/F12 (host keys), and
// for combinations that gave no key on a PC.
std::optional<Key> KeyForPress(PcKey key, HeldModifiers held);

// The PC key for one typed character (already decoded from UTF-8): its code page 437 byte with the
// scan code of the key that types it on a US keyboard; Tab, CR and LF give Tab and Enter; nothing
// for a character code page 437 lacks (and for U+0000).
std::optional<Key> KeyForCharacter(char32_t character);

// The key of a US keyboard that types a code page 437 byte, Shift or Ctrl included (1 to 26 and
// 27 to 31 are the control characters of Ctrl with a letter or a punctuation key, 127 is
// Ctrl+Backspace). For a byte that two keys give, the plain key: 13 is Enter, not Ctrl+M. Nothing
// for a byte that no single key types (those entered with Alt on the keypad).
std::optional<PcKey> KeyTypingCharacter(uint8_t character);

}  // namespace lectern::platform
