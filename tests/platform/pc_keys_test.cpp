#include "platform/pc_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_names.h"

namespace lectern::platform {
namespace {

std::string Describe(const std::optional<Key>& key) {
  if (!key) return "nothing";
  return KeyName(*key) + " (" + std::to_string(key->character) + "," + std::to_string(key->scan) +
         ")";
}

constexpr Key Extended(uint8_t scan) {
  return Key{0, scan};
}

constexpr HeldModifiers kNone{};
constexpr HeldModifiers kShift{.shift = true};
constexpr HeldModifiers kCtrl{.ctrl = true};
constexpr HeldModifiers kAlt{.alt = true};
constexpr HeldModifiers kAltGr{.alt_gr = true};
constexpr HeldModifiers kNumLock{.num_lock = true};

TEST(PcKeys, PressesGiveTheKeysTheBiosStored) {
  struct Case {
    const char* what = "";
    PcKey key = PcKey::Esc;
    HeldModifiers held;
    std::optional<Key> expected;
  };
  const Case cases[] = {
      // Function keys: Alt before Ctrl before Shift; F11 and F12 belong to the host.
      {"F1", PcKey::F1, kNone, Extended(0x3B)},
      {"Shift+F1", PcKey::F1, kShift, Extended(0x54)},
      {"Ctrl+F10", PcKey::F10, kCtrl, Extended(0x67)},
      {"Alt+F1", PcKey::F1, kAlt, Extended(0x68)},
      {"AltGr+F2 is Alt", PcKey::F2, kAltGr, Extended(0x69)},
      {"Ctrl+Alt+F1", PcKey::F1, {.ctrl = true, .alt = true}, Extended(0x68)},
      {"F11", PcKey::F11, kNone, std::nullopt},
      {"F12", PcKey::F12, kShift, std::nullopt},
      // The cursor block: Shift is the plain key, Ctrl has codes of its own for some keys, Alt
      // gave nothing.
      {"Left", PcKey::Left, kNone, Extended(0x4B)},
      {"Shift+Left", PcKey::Left, kShift, Extended(0x4B)},
      {"Ctrl+Left", PcKey::Left, kCtrl, Extended(0x73)},
      {"Ctrl+PgUp", PcKey::PageUp, kCtrl, Extended(0x84)},
      {"Ctrl+Up", PcKey::Up, kCtrl, std::nullopt},
      {"Ctrl+Del", PcKey::Delete, kCtrl, std::nullopt},
      {"Alt+Home", PcKey::Home, kAlt, std::nullopt},
      // The keypad: a cursor block without NumLock (or with it and Shift), digits for the text
      // input otherwise; Ctrl always the cursor block; Alt is the code typed on the keypad.
      {"keypad 7, no NumLock", PcKey::Keypad7, kNone, Extended(0x47)},
      {"keypad point, no NumLock", PcKey::KeypadPeriod, kNone, Extended(0x53)},
      {"keypad 7, NumLock", PcKey::Keypad7, kNumLock, std::nullopt},
      {"keypad 0, NumLock and Shift",
       PcKey::Keypad0,
       {.shift = true, .num_lock = true},
       Extended(0x52)},
      {"keypad 4, Shift, no NumLock", PcKey::Keypad4, kShift, std::nullopt},
      {"Ctrl+keypad 4, NumLock", PcKey::Keypad4, {.ctrl = true, .num_lock = true}, Extended(0x73)},
      {"keypad 5, no NumLock", PcKey::Keypad5, kNone, std::nullopt},
      {"Alt+keypad 4", PcKey::Keypad4, kAlt, std::nullopt},
      {"keypad plus", PcKey::KeypadPlus, kNone, std::nullopt},
      // Enter, Esc, Tab and Backspace.
      {"Enter", PcKey::Enter, kNone, Key{13, 0x1C}},
      {"keypad Enter", PcKey::KeypadEnter, kNone, Key{13, 0x1C}},
      {"Ctrl+Enter", PcKey::Enter, kCtrl, Key{10, 0x1C}},
      {"Alt+Enter", PcKey::Enter, kAlt, std::nullopt},
      {"Shift+Esc", PcKey::Esc, kShift, Key{27, 0x01}},
      {"Tab", PcKey::Tab, kNone, Key{9, 0x0F}},
      {"Shift+Tab", PcKey::Tab, kShift, Extended(0x0F)},
      {"Ctrl+Tab", PcKey::Tab, kCtrl, std::nullopt},
      {"Ctrl+Backspace", PcKey::Backspace, kCtrl, Key{127, 0x0E}},
      // Typing keys: text without Ctrl or Alt, and always with AltGr.
      {"A", PcKey::A, kNone, std::nullopt},
      {"Shift+A", PcKey::A, kShift, std::nullopt},
      {"AltGr+Q", PcKey::Q, kAltGr, std::nullopt},
      {"Ctrl+AltGr+Q", PcKey::Q, {.ctrl = true, .alt_gr = true}, std::nullopt},
      {"Space", PcKey::Space, kNone, std::nullopt},
      {"Ctrl+A", PcKey::A, kCtrl, Key{1, 0x1E}},
      {"Ctrl+Shift+Z", PcKey::Z, {.shift = true, .ctrl = true}, Key{26, 0x2C}},
      {"Alt+A", PcKey::A, kAlt, Extended(0x1E)},
      {"Ctrl+Alt+C is Alt+C", PcKey::C, {.ctrl = true, .alt = true}, Extended(0x2E)},
      {"Alt+1", PcKey::Digit1, kAlt, Extended(0x78)},
      {"Alt+0", PcKey::Digit0, kAlt, Extended(0x81)},
      {"Alt+=", PcKey::Equals, kAlt, Extended(0x83)},
      {"Alt+Space", PcKey::Space, kAlt, Key{32, 0x39}},
      {"Alt+comma", PcKey::Comma, kAlt, std::nullopt},
      {"Ctrl+2", PcKey::Digit2, kCtrl, Extended(0x03)},
      {"Ctrl+6", PcKey::Digit6, kCtrl, Key{30, 0x07}},
      {"Ctrl+3", PcKey::Digit3, kCtrl, std::nullopt},
      {"Ctrl+[", PcKey::LeftBracket, kCtrl, Key{27, 0x1A}},
      {"Ctrl+\\", PcKey::Backslash, kCtrl, Key{28, 0x2B}},
      {"Ctrl+]", PcKey::RightBracket, kCtrl, Key{29, 0x1B}},
      {"Ctrl+-", PcKey::Minus, kCtrl, Key{31, 0x0C}},
      {"Ctrl+Space", PcKey::Space, kCtrl, Key{32, 0x39}},
      {"Ctrl+;", PcKey::Semicolon, kCtrl, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(KeyForPress(c.key, c.held)), Describe(c.expected)) << c.what;
  }
}

// A typed character carries the scan code of the US key that types it, so a key typed on any
// front-end reads as the key the same press gave on a PC.
TEST(PcKeys, EveryCharacterTypedOnAUsKeyHasThatKeysScanCode) {
  for (int code = 1; code < 256; ++code) {
    const auto character = static_cast<uint8_t>(code);
    const std::optional<PcKey> key = KeyTypingCharacter(character);
    if (!key) continue;
    if (code <= 31 || code == 127) {
      // A control character: the key gives it with Ctrl, or by itself (Enter, Esc, Tab,
      // Backspace).
      const std::optional<Key> plain = KeyForPress(*key, kNone);
      const std::optional<Key> with_ctrl = KeyForPress(*key, kCtrl);
      const bool given = (plain && plain->character == character) ||
                         (with_ctrl && with_ctrl->character == character);
      EXPECT_TRUE(given) << code;
    }
    EXPECT_EQ(OrdinaryKey(character).scan, ScanCodeOf(*key)) << code;
  }
  EXPECT_FALSE(KeyTypingCharacter(0).has_value());
  EXPECT_FALSE(KeyTypingCharacter(0x82).has_value());  // é: no single key
  EXPECT_EQ(KeyTypingCharacter(13), PcKey::Enter);     // not Ctrl+M
  EXPECT_EQ(KeyTypingCharacter(8), PcKey::Backspace);  // not Ctrl+H
}

}  // namespace
}  // namespace lectern::platform
