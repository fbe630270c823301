#include "platform/pc_keys.h"

#include <string_view>

#include "platform/cp437.h"

namespace lectern::platform {
namespace {

Key Extended(uint8_t scan) {
  return Key{0, scan};
}

Key WithScan(uint8_t character, PcKey key) {
  return Key{character, ScanCodeOf(key)};
}

bool Between(PcKey key, PcKey first, PcKey last) {
  return key >= first && key <= last;
}

// Keys that type a character when pressed without Ctrl or Alt, so the host's text input brings
// them then.
bool IsTypingKey(PcKey key) {
  return Between(key, PcKey::Digit1, PcKey::Equals) || Between(key, PcKey::A, PcKey::Slash) ||
         key == PcKey::Space;
}

bool IsLetter(PcKey key) {
  return Between(key, PcKey::A, PcKey::Z);
}

int Offset(PcKey key, PcKey first) {
  return static_cast<int>(key) - static_cast<int>(first);
}

// Alt or Ctrl with a key that otherwise types text. The PC's keyboard handler tested Alt before
// Ctrl, so Ctrl+Alt+C is Alt+C.
std::optional<Key> ModifiedTypingKey(PcKey key, const HeldModifiers& held) {
  if (held.alt) {
    if (IsLetter(key)) return Extended(ScanCodeOf(key));
    if (Between(key, PcKey::Digit1, PcKey::Equals)) {
      return Extended(static_cast<uint8_t>(kAltDigit1Scan + Offset(key, PcKey::Digit1)));
    }
    if (key == PcKey::Space) return WithScan(' ', key);
    return std::nullopt;
  }
  // Ctrl: the control characters, each with the scan code of its key.
  if (IsLetter(key)) return WithScan(static_cast<uint8_t>(Offset(key, PcKey::A) + 1), key);
  switch (key) {
    case PcKey::Digit2:
      return Extended(ScanCodeOf(key));  // the PC's NUL key
    case PcKey::Digit6:
      return WithScan(30, key);
    case PcKey::Space:
      return WithScan(' ', key);
    case PcKey::LeftBracket:
      return WithScan(27, key);
    case PcKey::Backslash:
      return WithScan(28, key);
    case PcKey::RightBracket:
      return WithScan(29, key);
    case PcKey::Minus:
      return WithScan(31, key);
    default:
      return std::nullopt;
  }
}

// F1 to F10, Alt before Ctrl before Shift.
Key FunctionKey(PcKey key, const HeldModifiers& held) {
  const int n = Offset(key, PcKey::F1);
  const uint8_t first = (held.alt || held.alt_gr) ? kAltF1Scan
                        : held.ctrl               ? kCtrlF1Scan
                        : held.shift              ? kShiftF1Scan
                                                  : ScanCodeOf(PcKey::F1);
  return Extended(static_cast<uint8_t>(first + n));
}

// The key of the cursor block that a keypad key doubles as; nothing for the keypad's 5.
std::optional<PcKey> CursorTwin(PcKey keypad_key) {
  switch (keypad_key) {
    case PcKey::Keypad7:
      return PcKey::Home;
    case PcKey::Keypad8:
      return PcKey::Up;
    case PcKey::Keypad9:
      return PcKey::PageUp;
    case PcKey::Keypad4:
      return PcKey::Left;
    case PcKey::Keypad6:
      return PcKey::Right;
    case PcKey::Keypad1:
      return PcKey::End;
    case PcKey::Keypad2:
      return PcKey::Down;
    case PcKey::Keypad3:
      return PcKey::PageDown;
    case PcKey::Keypad0:
      return PcKey::Insert;
    case PcKey::KeypadPeriod:
      return PcKey::Delete;
    default:
      return std::nullopt;
  }
}

std::optional<Key> CursorKey(PcKey key, bool ctrl) {
  const uint8_t scan = ctrl ? CtrlCursorScanCodeOf(key) : ScanCodeOf(key);
  if (scan == 0) return std::nullopt;
  return Extended(scan);
}

// Enter, Esc, Tab and Backspace: ordinary keys with characters of their own. Alt with them gave
// nothing (Alt+Enter is the host's).
std::optional<Key> EditingKey(PcKey key, const HeldModifiers& held) {
  if (held.alt || held.alt_gr) return std::nullopt;
  switch (key) {
    case PcKey::Enter:
    case PcKey::KeypadEnter:
      return WithScan(held.ctrl ? 10 : 13, PcKey::Enter);
    case PcKey::Esc:
      return WithScan(27, key);
    case PcKey::Tab:
      // Shift+Tab is the back tab, an extended key; Ctrl with Tab gave nothing.
      if (held.ctrl) return std::nullopt;
      if (held.shift) return Extended(ScanCodeOf(key));
      return WithScan(9, key);
    case PcKey::Backspace:
      return WithScan(held.ctrl ? 127 : 8, key);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Key> KeyForPress(PcKey key, HeldModifiers held) {
  if (IsTypingKey(key)) {
    // AltGr composes characters, which the text input brings; only the left Alt is Alt for these
    // keys. Without Ctrl or Alt they type text.
    if (held.alt_gr || (!held.alt && !held.ctrl)) return std::nullopt;
    return ModifiedTypingKey(key, held);
  }
  if (Between(key, PcKey::F1, PcKey::F10)) return FunctionKey(key, held);
  // The BIOS read the player used drops Alt with a cursor key; Shift with the grey keys is the
  // plain key, as the enhanced keyboard sent it.
  if (Between(key, PcKey::Home, PcKey::Delete)) {
    if (held.alt || held.alt_gr) return std::nullopt;
    return CursorKey(key, held.ctrl);
  }
  if (const std::optional<PcKey> twin = CursorTwin(key)) {
    // Alt with a keypad digit types a code on the keypad, which the front-end collects. Ctrl
    // always gave the Ctrl cursor codes. Without them the keypad types digits (through the text
    // input) when NumLock is on, and Shift turns the NumLock state round, as on the PC.
    if (held.alt || held.alt_gr) return std::nullopt;
    if (!held.ctrl && held.num_lock != held.shift) return std::nullopt;
    return CursorKey(*twin, held.ctrl);
  }
  return EditingKey(key, held);
}

std::optional<PcKey> KeyTypingCharacter(uint8_t character) {
  const uint8_t c = character;
  // The control characters that keys of their own type come before Ctrl with a letter.
  switch (c) {
    case 8:
    case 127:  // Ctrl+Backspace
      return PcKey::Backspace;
    case 9:
      return PcKey::Tab;
    case 13:
      return PcKey::Enter;
    case 27:
      return PcKey::Esc;
    case 28:  // Ctrl+Backslash
      return PcKey::Backslash;
    case 29:  // Ctrl+]
      return PcKey::RightBracket;
    case 30:  // Ctrl+6
      return PcKey::Digit6;
    case 31:  // Ctrl+-
      return PcKey::Minus;
    case ' ':
      return PcKey::Space;
    default:
      break;
  }
  const auto from = [](PcKey first, int offset) {
    return static_cast<PcKey>(static_cast<int>(first) + offset);
  };
  if (c >= 1 && c <= 26) return from(PcKey::A, c - 1);
  if (c >= 'a' && c <= 'z') return from(PcKey::A, c - 'a');
  if (c >= 'A' && c <= 'Z') return from(PcKey::A, c - 'A');
  if (c >= '1' && c <= '9') return from(PcKey::Digit1, c - '1');
  static constexpr std::string_view kShiftedDigits = "!@#$%^&*(";
  if (const size_t at = kShiftedDigits.find(static_cast<char>(c)); at != std::string_view::npos) {
    return from(PcKey::Digit1, static_cast<int>(at));
  }
  struct Typed {
    char plain, shifted;
    PcKey key;
  };
  static constexpr Typed kTyped[] = {
      {'0', ')', PcKey::Digit0},       {'-', '_', PcKey::Minus},
      {'=', '+', PcKey::Equals},       {'[', '{', PcKey::LeftBracket},
      {']', '}', PcKey::RightBracket}, {';', ':', PcKey::Semicolon},
      {'\'', '"', PcKey::Quote},       {'`', '~', PcKey::Backquote},
      {'\\', '|', PcKey::Backslash},   {',', '<', PcKey::Comma},
      {'.', '>', PcKey::Period},       {'/', '?', PcKey::Slash},
  };
  for (const Typed& typed : kTyped) {
    if (c == static_cast<uint8_t>(typed.plain) || c == static_cast<uint8_t>(typed.shifted)) {
      return typed.key;
    }
  }
  return std::nullopt;
}

std::optional<Key> KeyForCharacter(char32_t character) {
  switch (character) {
    case U'\t':
      return WithScan(9, PcKey::Tab);
    case U'\r':
    case U'\n':
      return WithScan(13, PcKey::Enter);
    default:
      break;
  }
  const std::optional<uint8_t> code = UnicodeToCp437(character);
  // Byte 0 would read as the first half of an extended key.
  if (!code || *code == 0) return std::nullopt;
  const std::optional<PcKey> key = KeyTypingCharacter(*code);
  return Key{*code, key ? ScanCodeOf(*key) : uint8_t{0}};
}

}  // namespace lectern::platform
