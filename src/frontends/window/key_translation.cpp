#include "frontends/window/key_translation.h"

namespace lectern::frontends::window {
namespace {

using platform::Key;
using platform::PcKey;

PcKey Nth(PcKey first, int n) {
  return static_cast<PcKey>(static_cast<int>(first) + n);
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

bool IsLetterPosition(SDL_Scancode scancode) {
  return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
}

// Keys that type a character when pressed without Ctrl or Alt, so the text input brings them.
bool IsTypingKey(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) return true;  // letters, digits
  if (scancode >= SDL_SCANCODE_SPACE && scancode <= SDL_SCANCODE_SLASH) return true;
  return scancode == SDL_SCANCODE_NONUSBACKSLASH;
}

// The PC key that Ctrl or Alt with a typing key stands for. Alt goes with the letter of the
// layout, else with the key position (the top row's digits are printed on it in nearly every
// layout). Ctrl goes with the letter too, with the 2, the 6 and Space by position, and with the
// brackets and the like by the symbol on the key.
std::optional<PcKey> LayoutKey(SDL_Scancode scancode, SDL_Keycode keycode,
                               const platform::HeldModifiers& held) {
  if (const std::optional<int> letter = LetterOf(scancode, keycode)) return Nth(PcKey::A, *letter);
  if (IsLetterPosition(scancode)) return std::nullopt;
  if (held.alt || !held.ctrl) return PcKeyOf(scancode);
  switch (scancode) {
    case SDL_SCANCODE_2:
    case SDL_SCANCODE_6:
    case SDL_SCANCODE_SPACE:
      return PcKeyOf(scancode);
    default:
      break;
  }
  switch (keycode) {
    case SDLK_LEFTBRACKET:
      return PcKey::LeftBracket;
    case SDLK_BACKSLASH:
      return PcKey::Backslash;
    case SDLK_RIGHTBRACKET:
      return PcKey::RightBracket;
    case SDLK_MINUS:
      return PcKey::Minus;
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> PunctuationKeyOf(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_MINUS:
      return PcKey::Minus;
    case SDL_SCANCODE_EQUALS:
      return PcKey::Equals;
    case SDL_SCANCODE_LEFTBRACKET:
      return PcKey::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return PcKey::RightBracket;
    case SDL_SCANCODE_BACKSLASH:
      return PcKey::Backslash;
    case SDL_SCANCODE_SEMICOLON:
      return PcKey::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
      return PcKey::Quote;
    case SDL_SCANCODE_GRAVE:
      return PcKey::Backquote;
    case SDL_SCANCODE_COMMA:
      return PcKey::Comma;
    case SDL_SCANCODE_PERIOD:
      return PcKey::Period;
    case SDL_SCANCODE_SLASH:
      return PcKey::Slash;
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> EditingKeyOf(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
      return PcKey::Esc;
    case SDL_SCANCODE_BACKSPACE:
      return PcKey::Backspace;
    case SDL_SCANCODE_TAB:
      return PcKey::Tab;
    case SDL_SCANCODE_RETURN:
      return PcKey::Enter;
    case SDL_SCANCODE_SPACE:
      return PcKey::Space;
    case SDL_SCANCODE_F11:
      return PcKey::F11;
    case SDL_SCANCODE_F12:
      return PcKey::F12;
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> CursorBlockKeyOf(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_HOME:
      return PcKey::Home;
    case SDL_SCANCODE_UP:
      return PcKey::Up;
    case SDL_SCANCODE_PAGEUP:
      return PcKey::PageUp;
    case SDL_SCANCODE_LEFT:
      return PcKey::Left;
    case SDL_SCANCODE_RIGHT:
      return PcKey::Right;
    case SDL_SCANCODE_END:
      return PcKey::End;
    case SDL_SCANCODE_DOWN:
      return PcKey::Down;
    case SDL_SCANCODE_PAGEDOWN:
      return PcKey::PageDown;
    case SDL_SCANCODE_INSERT:
      return PcKey::Insert;
    case SDL_SCANCODE_DELETE:
      return PcKey::Delete;
    default:
      return std::nullopt;
  }
}

std::optional<PcKey> KeypadKeyOf(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return Nth(PcKey::Keypad1, scancode - SDL_SCANCODE_KP_1);
  }
  switch (scancode) {
    case SDL_SCANCODE_KP_0:
      return PcKey::Keypad0;
    case SDL_SCANCODE_KP_PERIOD:
      return PcKey::KeypadPeriod;
    case SDL_SCANCODE_KP_ENTER:
      return PcKey::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS:
      return PcKey::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS:
      return PcKey::KeypadMinus;
    case SDL_SCANCODE_KP_MULTIPLY:
      return PcKey::KeypadMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
      return PcKey::KeypadDivide;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<PcKey> PcKeyOf(SDL_Scancode scancode) {
  if (IsLetterPosition(scancode)) return Nth(PcKey::A, scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    return Nth(PcKey::Digit1, scancode - SDL_SCANCODE_1);
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return Nth(PcKey::F1, scancode - SDL_SCANCODE_F1);
  }
  if (auto key = PunctuationKeyOf(scancode)) return key;
  if (auto key = EditingKeyOf(scancode)) return key;
  if (auto key = CursorBlockKeyOf(scancode)) return key;
  return KeypadKeyOf(scancode);
}

platform::HeldModifiers HeldIn(Uint16 modifiers) {
  return platform::HeldModifiers{
      .shift = (modifiers & KMOD_SHIFT) != 0,
      .ctrl = (modifiers & KMOD_CTRL) != 0,
      .alt = (modifiers & KMOD_LALT) != 0,
      .alt_gr = (modifiers & (KMOD_RALT | KMOD_MODE)) != 0,
      .num_lock = (modifiers & KMOD_NUM) != 0,
  };
}

std::optional<Key> KeyForKeyDown(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers) {
  // Keys with the logo key held are the desktop's shortcuts (tiling, launchers); the PC keyboard
  // had no such key, so none of them reaches the lesson.
  if ((modifiers & KMOD_GUI) != 0) return std::nullopt;
  const platform::HeldModifiers held = HeldIn(modifiers);
  const std::optional<PcKey> key =
      IsTypingKey(scancode) ? LayoutKey(scancode, keycode, held) : PcKeyOf(scancode);
  if (!key || realtime::HostKeyFor(*key, held) != HostKey::None) return std::nullopt;
  return platform::KeyForPress(*key, held);
}

std::optional<Key> KeyForKeyDown(SDL_Scancode scancode, Uint16 modifiers) {
  return KeyForKeyDown(scancode, SDL_GetKeyFromScancode(scancode), modifiers);
}

HostKey HostKeyFor(SDL_Scancode scancode, Uint16 modifiers) {
  const std::optional<PcKey> key = PcKeyOf(scancode);
  return key ? realtime::HostKeyFor(*key, HeldIn(modifiers)) : HostKey::None;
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
