#include "frontends/window/key_translation.h"

#include <array>

#include "platform/cp437.h"
#include "platform/key_names.h"

namespace lectern::frontends::window {
namespace {

using platform::Key;

// The PC's scan codes of the keys that this file produces itself.
constexpr uint8_t kEscScan = 0x01;
constexpr uint8_t kBackspaceScan = 0x0E;
constexpr uint8_t kTabScan = 0x0F;
constexpr uint8_t kEnterScan = 0x1C;
constexpr uint8_t kSpaceScan = 0x39;
constexpr uint8_t kF1Scan = 0x3B;
constexpr uint8_t kShiftF1Scan = 0x54;
constexpr uint8_t kCtrlF1Scan = 0x5E;
constexpr uint8_t kAltF1Scan = 0x68;
constexpr uint8_t kAlt1Scan = 0x78;  // Alt with the top-row 1; then 2 to 0, - and =

Key Extended(uint8_t scan) {
  return Key{0, scan};
}

// Which modifiers a press carries, sorted the way the PC's keyboard handler tested them: Alt
// first, then Ctrl, then Shift, so Ctrl+Alt+F1 is Alt+F1 as it was on a PC.
struct Held {
  bool shift = false;
  bool ctrl = false;
  bool left_alt = false;
  bool right_alt = false;  // right Alt or the mode key: AltGr on most layouts
  bool num_lock = false;
  bool gui = false;
};

Held HeldIn(Uint16 modifiers) {
  return Held{
      .shift = (modifiers & KMOD_SHIFT) != 0,
      .ctrl = (modifiers & KMOD_CTRL) != 0,
      .left_alt = (modifiers & KMOD_LALT) != 0,
      .right_alt = (modifiers & (KMOD_RALT | KMOD_MODE)) != 0,
      .num_lock = (modifiers & KMOD_NUM) != 0,
      .gui = (modifiers & KMOD_GUI) != 0,
  };
}

// For the keys that never type text (function keys, cursor keys, Enter, Esc), either Alt is Alt:
// AltGr has nothing to compose there.
bool AnyAlt(const Held& held) {
  return held.left_alt || held.right_alt;
}

// The letter (0 to 25) that Ctrl or Alt goes with. The PC knew only key positions, but a user
// who presses Alt+Z on a layout that prints Z where a US keyboard has W means Alt+Z, and a lesson
// that says "Alt+Z" means the key marked Z; so the letter comes from the host layout. Layouts
// whose keys are not marked with Latin letters (Cyrillic, Greek) report other symbols, and for
// them the key position decides, as it did on the PC. A Latin layout's key that carries a
// non-letter (the comma of a French M position) is not a letter at all.
std::optional<int> LetterOf(SDL_Scancode scancode, SDL_Keycode keycode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<int>(keycode - SDLK_a);
  const bool latin_layout_symbol = keycode > 0 && keycode < 0x80;
  if (!latin_layout_symbol && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<int>(scancode - SDL_SCANCODE_A);
  }
  return std::nullopt;
}

uint8_t LetterScan(int letter) {
  return platform::OrdinaryKey(static_cast<uint8_t>('A' + letter)).scan;
}

// Ctrl or Alt with a key that otherwise types text.
std::optional<Key> ModifiedTypingKey(SDL_Scancode scancode, SDL_Keycode keycode, const Held& held) {
  const std::optional<int> letter = LetterOf(scancode, keycode);
  if (held.left_alt) {
    if (letter) return Extended(LetterScan(*letter));
    // The top row by position: its digits are printed on it in nearly every layout.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
      return Extended(static_cast<uint8_t>(kAlt1Scan + (scancode - SDL_SCANCODE_1)));
    }
    if (scancode == SDL_SCANCODE_MINUS) return Extended(kAlt1Scan + 10);
    if (scancode == SDL_SCANCODE_EQUALS) return Extended(kAlt1Scan + 11);
    if (scancode == SDL_SCANCODE_SPACE) return Key{' ', kSpaceScan};
    return std::nullopt;
  }
  // Ctrl: the control characters, each with the scan code of its key.
  if (letter) return Key{static_cast<uint8_t>(*letter + 1), LetterScan(*letter)};
  // The digits by position as with Alt; the brackets and the like by the symbol on the key.
  if (scancode == SDL_SCANCODE_2) return Extended(0x03);  // the PC's NUL key
  if (scancode == SDL_SCANCODE_6) return Key{30, 0x07};
  if (scancode == SDL_SCANCODE_SPACE) return Key{' ', kSpaceScan};
  switch (keycode) {
    case SDLK_LEFTBRACKET:
      return Key{27, 0x1A};
    case SDLK_BACKSLASH:
      return Key{28, 0x2B};
    case SDLK_RIGHTBRACKET:
      return Key{29, 0x1B};
    case SDLK_MINUS:
      return Key{31, 0x0C};
    default:
      return std::nullopt;
  }
}

// The function keys F1 to F10; F11 and F12 are host keys.
std::optional<Key> FunctionKey(SDL_Scancode scancode, const Held& held) {
  if (scancode < SDL_SCANCODE_F1 || scancode > SDL_SCANCODE_F10) return std::nullopt;
  const int n = scancode - SDL_SCANCODE_F1;
  const uint8_t first = AnyAlt(held) ? kAltF1Scan
                        : held.ctrl  ? kCtrlF1Scan
                        : held.shift ? kShiftF1Scan
                                     : kF1Scan;
  return Extended(static_cast<uint8_t>(first + n));
}

// The cursor keys, by what they mean: the same for the grey block and the keypad.
enum class Cursor { Home, Up, PgUp, Left, Centre, Right, End, Down, PgDn, Ins, Del };

struct CursorCodes {
  uint8_t plain;
  uint8_t ctrl;  // 0: the PC gave nothing for Ctrl with this key
};

CursorCodes CodesOf(Cursor cursor) {
  switch (cursor) {
    case Cursor::Home:
      return {0x47, 0x77};
    case Cursor::Up:
      return {0x48, 0};
    case Cursor::PgUp:
      return {0x49, 0x84};
    case Cursor::Left:
      return {0x4B, 0x73};
    case Cursor::Centre:
      return {0, 0};  // the keypad 5 without NumLock typed nothing
    case Cursor::Right:
      return {0x4D, 0x74};
    case Cursor::End:
      return {0x4F, 0x75};
    case Cursor::Down:
      return {0x50, 0};
    case Cursor::PgDn:
      return {0x51, 0x76};
    case Cursor::Ins:
      return {0x52, 0};
    case Cursor::Del:
      return {0x53, 0};
  }
  return {0, 0};
}

std::optional<Cursor> GreyCursor(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_HOME:
      return Cursor::Home;
    case SDL_SCANCODE_UP:
      return Cursor::Up;
    case SDL_SCANCODE_PAGEUP:
      return Cursor::PgUp;
    case SDL_SCANCODE_LEFT:
      return Cursor::Left;
    case SDL_SCANCODE_RIGHT:
      return Cursor::Right;
    case SDL_SCANCODE_END:
      return Cursor::End;
    case SDL_SCANCODE_DOWN:
      return Cursor::Down;
    case SDL_SCANCODE_PAGEDOWN:
      return Cursor::PgDn;
    case SDL_SCANCODE_INSERT:
      return Cursor::Ins;
    case SDL_SCANCODE_DELETE:
      return Cursor::Del;
    default:
      return std::nullopt;
  }
}

std::optional<Cursor> KeypadCursor(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_7:
      return Cursor::Home;
    case SDL_SCANCODE_KP_8:
      return Cursor::Up;
    case SDL_SCANCODE_KP_9:
      return Cursor::PgUp;
    case SDL_SCANCODE_KP_4:
      return Cursor::Left;
    case SDL_SCANCODE_KP_5:
      return Cursor::Centre;
    case SDL_SCANCODE_KP_6:
      return Cursor::Right;
    case SDL_SCANCODE_KP_1:
      return Cursor::End;
    case SDL_SCANCODE_KP_2:
      return Cursor::Down;
    case SDL_SCANCODE_KP_3:
      return Cursor::PgDn;
    case SDL_SCANCODE_KP_0:
      return Cursor::Ins;
    case SDL_SCANCODE_KP_PERIOD:
      return Cursor::Del;
    default:
      return std::nullopt;
  }
}

std::optional<Key> CursorKey(Cursor cursor, const Held& held) {
  // The BIOS read the player used drops Alt with a cursor key; Shift with the grey keys is the
  // plain key, as the enhanced keyboard sent it.
  if (AnyAlt(held)) return std::nullopt;
  const CursorCodes codes = CodesOf(cursor);
  const uint8_t scan = held.ctrl ? codes.ctrl : codes.plain;
  if (scan == 0) return std::nullopt;
  return Extended(scan);
}

std::optional<Key> KeypadKey(Cursor cursor, const Held& held) {
  // Alt with a keypad digit belongs to AltNumpad. Ctrl always gave the Ctrl cursor codes. Without
  // them the keypad types digits (through the text input) when NumLock is on, and Shift turns
  // the NumLock state round, as on the PC.
  if (AnyAlt(held)) return std::nullopt;
  if (!held.ctrl && held.num_lock != held.shift) return std::nullopt;
  return CursorKey(cursor, Held{.ctrl = held.ctrl});
}

// Enter, Esc, Tab and Backspace: ordinary keys with characters of their own.
std::optional<Key> EditingKey(SDL_Scancode scancode, const Held& held) {
  const bool alt = AnyAlt(held);
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      if (alt) return std::nullopt;  // Alt+Enter is the host's
      return Key{static_cast<uint8_t>(held.ctrl ? 10 : 13), kEnterScan};
    case SDL_SCANCODE_ESCAPE:
      if (alt) return std::nullopt;
      return Key{27, kEscScan};
    case SDL_SCANCODE_TAB:
      // Shift+Tab is the back tab, an extended key; Ctrl and Alt with Tab gave nothing.
      if (alt || held.ctrl) return std::nullopt;
      if (held.shift) return Extended(kTabScan);
      return Key{9, kTabScan};
    case SDL_SCANCODE_BACKSPACE:
      if (alt) return std::nullopt;
      return Key{static_cast<uint8_t>(held.ctrl ? 127 : 8), kBackspaceScan};
    default:
      return std::nullopt;
  }
}

// Keys that type a character when pressed without Ctrl or Alt, so the text input brings them.
bool IsTypingKey(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) return true;  // letters, digits
  if (scancode >= SDL_SCANCODE_SPACE && scancode <= SDL_SCANCODE_SLASH) return true;
  return scancode == SDL_SCANCODE_NONUSBACKSLASH;
}

}  // namespace

std::optional<Key> KeyForKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers) {
  const Held held = HeldIn(modifiers);
  // Keys with the logo key held are the desktop's shortcuts (tiling, launchers); the PC keyboard
  // had no such key, so none of them reaches the lesson.
  if (held.gui) return std::nullopt;
  if (HostKeyFor(scancode, modifiers) != HostKey::None) return std::nullopt;
  if (IsTypingKey(scancode)) {
    // AltGr (right Alt, or Ctrl with it as some systems report it) composes characters, which the
    // text input brings; only the left Alt is Alt for these keys.
    if (held.right_alt) return std::nullopt;
    if (!held.left_alt && !held.ctrl) return std::nullopt;
    return ModifiedTypingKey(scancode, keycode, held);
  }
  if (auto key = FunctionKey(scancode, held)) return key;
  if (auto cursor = GreyCursor(scancode)) return CursorKey(*cursor, held);
  if (auto cursor = KeypadCursor(scancode)) return KeypadKey(*cursor, held);
  return EditingKey(scancode, held);
}

std::optional<Key> KeyForKeyDown(SDL_Scancode scancode, Uint16 modifiers) {
  return KeyForKeyDown(scancode, SDL_GetKeyFromScancode(scancode), modifiers);
}

std::optional<Key> KeyForCharacter(char32_t character) {
  switch (character) {
    case U'\t':
      return platform::OrdinaryKey(9);
    case U'\r':
    case U'\n':
      return platform::OrdinaryKey(13);
    default:
      break;
  }
  const std::optional<uint8_t> code = platform::UnicodeToCp437(character);
  // Byte 0 would read as the first half of an extended key.
  if (!code || *code == 0) return std::nullopt;
  return platform::OrdinaryKey(*code);
}

HostKey HostKeyFor(SDL_Scancode scancode, Uint16 modifiers) {
  switch (scancode) {
    case SDL_SCANCODE_F11:
      return HostKey::ToggleFullscreen;
    case SDL_SCANCODE_F12:
      return HostKey::Prefix;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return (modifiers & (KMOD_ALT | KMOD_MODE)) != 0 ? HostKey::ToggleFullscreen : HostKey::None;
    default:
      return HostKey::None;
  }
}

bool AltNumpad::Digit(SDL_Scancode scancode, Uint16 modifiers) {
  switch (scancode) {
    // Modifier keys pressed in between do not interrupt the code, as on the PC.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
      return false;
    default:
      break;
  }
  int digit = -1;
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    digit = scancode - SDL_SCANCODE_KP_1 + 1;
  } else if (scancode == SDL_SCANCODE_KP_0) {
    digit = 0;
  }
  if (digit < 0 || (modifiers & KMOD_ALT) == 0) {
    any_digit_ = false;
    code_ = 0;
    return false;
  }
  any_digit_ = true;
  // A byte, as the PC kept it: 300 types 44.
  code_ = static_cast<uint8_t>(code_ * 10 + digit);
  return true;
}

std::optional<uint8_t> AltNumpad::Finish() {
  const bool typed = any_digit_ && code_ != 0;
  const uint8_t code = code_;
  any_digit_ = false;
  code_ = 0;
  if (!typed) return std::nullopt;
  return code;
}

platform::Key KeyForAltNumpadCode(uint8_t code) {
  return Key{code, 0};
}

}  // namespace lectern::frontends::window
