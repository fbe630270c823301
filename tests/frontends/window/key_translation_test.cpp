#include "frontends/window/key_translation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/key_names.h"

namespace lectern::frontends::window {
namespace {

using platform::Key;
using platform::KeyForCharacter;

// A key down as the window sees it. The keycode is given explicitly, so these tests need no SDL
// keyboard set-up and can play any layout.
struct Press {
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  Uint16 modifiers = KMOD_NONE;
};

std::string Describe(const std::optional<Key>& key) {
  if (!key) return "nothing";
  return platform::KeyName(*key) + " (" + std::to_string(key->character) + "," +
         std::to_string(key->scan) + ")";
}

// A press on a US layout, for cases where the layout does not matter.
Press Us(SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) {
  SDL_Keycode keycode = SDL_SCANCODE_TO_KEYCODE(scancode);
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    keycode = SDLK_a + (scancode - SDL_SCANCODE_A);
  } else if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    keycode = SDLK_1 + (scancode - SDL_SCANCODE_1);
  } else if (scancode == SDL_SCANCODE_0) {
    keycode = SDLK_0;
  } else if (scancode >= SDL_SCANCODE_RETURN && scancode <= SDL_SCANCODE_SLASH) {
    static constexpr char kSymbols[] = "\r\x1b\b\t -=[]\\#;'`,./";
    keycode = static_cast<unsigned char>(kSymbols[scancode - SDL_SCANCODE_RETURN]);
  }
  return Press{scancode, keycode, modifiers};
}

std::optional<Key> Translate(const Press& press) {
  return KeyForKeyDown(press.scancode, press.keycode, press.modifiers);
}

// How a person at the window types each key a lesson can name: a key down, a typed character,
// or (F11 and F12) not at all, because the host keeps them.
struct Way {
  std::optional<Press> press;
  std::optional<char32_t> character;
};

std::map<std::string, Way> WaysToTypeEveryName() {
  std::map<std::string, Way> ways;
  const auto press = [&](const std::string& name, Press p) { ways[name] = Way{p, std::nullopt}; };
  press("Enter", Us(SDL_SCANCODE_RETURN));
  press("Esc", Us(SDL_SCANCODE_ESCAPE));
  press("Tab", Us(SDL_SCANCODE_TAB));
  press("Backspace", Us(SDL_SCANCODE_BACKSPACE));
  ways["Space"] = Way{std::nullopt, U' '};
  ways["F11"] = Way{};
  ways["F12"] = Way{};
  for (int n = 0; n < 10; ++n) {
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + n);
    const std::string number = std::to_string(n + 1);
    press("F" + number, Us(scancode));
    press("Shift+F" + number, Us(scancode, KMOD_LSHIFT));
    press("Ctrl+F" + number, Us(scancode, KMOD_RCTRL));
    press("Alt+F" + number, Us(scancode, KMOD_LALT));
  }
  const std::pair<const char*, SDL_Scancode> cursor_keys[] = {
      {"Home", SDL_SCANCODE_HOME}, {"Up", SDL_SCANCODE_UP},         {"PgUp", SDL_SCANCODE_PAGEUP},
      {"Left", SDL_SCANCODE_LEFT}, {"Right", SDL_SCANCODE_RIGHT},   {"End", SDL_SCANCODE_END},
      {"Down", SDL_SCANCODE_DOWN}, {"PgDn", SDL_SCANCODE_PAGEDOWN}, {"Ins", SDL_SCANCODE_INSERT},
      {"Del", SDL_SCANCODE_DELETE}};
  for (const auto& [name, scancode] : cursor_keys) {
    press(name, Us(scancode));
    press(std::string("Ctrl+") + name, Us(scancode, KMOD_LCTRL));  // extra names are ignored
  }
  for (int i = 0; i < 26; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
    press("Ctrl+" + letter, Us(scancode, KMOD_LCTRL));
    press("Alt+" + letter, Us(scancode, KMOD_LALT));
  }
  return ways;
}

TEST(WindowKeys, EveryKeyALessonCanNameCanBeTypedInTheWindow) {
  const std::map<std::string, Way> ways = WaysToTypeEveryName();
  for (const platform::NamedKey& named : platform::KeyNameTable()) {
    const auto way = ways.find(named.name);
    ASSERT_NE(way, ways.end()) << "no way to type " << named.name;
    if (way->second.press) {
      EXPECT_EQ(Describe(Translate(*way->second.press)), Describe(named.key)) << named.name;
    } else if (way->second.character) {
      EXPECT_EQ(Describe(KeyForCharacter(*way->second.character)), Describe(named.key))
          << named.name;
    } else {
      // F11 and F12: the original player never received them, so the window keeps them.
      const auto scancode = named.name == "F11" ? SDL_SCANCODE_F11 : SDL_SCANCODE_F12;
      EXPECT_NE(HostKeyFor(scancode, KMOD_NONE), HostKey::None) << named.name;
      EXPECT_FALSE(Translate(Us(scancode)).has_value()) << named.name;
    }
  }
}

struct PressCase {
  const char* what;
  Press press;
  std::optional<Key> expected;
};

void ExpectPresses(const std::vector<PressCase>& cases) {
  for (const PressCase& c : cases) {
    EXPECT_EQ(Describe(Translate(c.press)), Describe(c.expected)) << c.what;
  }
}

constexpr Key Extended(uint8_t scan) {
  return Key{0, scan};
}

TEST(WindowKeys, PressesThatTypeTextAreLeftToTheTextInput) {
  const SDL_Keycode e_acute = 0xE9;  // é on a French layout's 2 key
  ExpectPresses({
      {"a", Us(SDL_SCANCODE_A), std::nullopt},
      {"Shift+a", Us(SDL_SCANCODE_A, KMOD_LSHIFT), std::nullopt},
      {"Caps Lock a", Us(SDL_SCANCODE_A, KMOD_CAPS), std::nullopt},
      {"digit", Us(SDL_SCANCODE_7), std::nullopt},
      {"space", Us(SDL_SCANCODE_SPACE), std::nullopt},
      {"punctuation", Us(SDL_SCANCODE_SLASH, KMOD_RSHIFT), std::nullopt},
      {"the key beside left Shift", Us(SDL_SCANCODE_NONUSBACKSLASH), std::nullopt},
      {"a layout's own letter", Press{SDL_SCANCODE_2, e_acute}, std::nullopt},
      // AltGr composes text: SDL reports it as right Alt, as the mode key, or (from systems that
      // fake it) as Ctrl with right Alt. None of them may turn the press into Alt or Ctrl+letter.
      {"AltGr as right Alt", Us(SDL_SCANCODE_Q, KMOD_RALT), std::nullopt},
      {"AltGr as the mode key", Us(SDL_SCANCODE_E, KMOD_MODE), std::nullopt},
      {"AltGr as Ctrl and right Alt", Us(SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT), std::nullopt},
      {"AltGr with a digit", Us(SDL_SCANCODE_8, KMOD_RALT), std::nullopt},
      {"keypad digit with NumLock", Us(SDL_SCANCODE_KP_7, KMOD_NUM), std::nullopt},
      {"keypad point with NumLock", Us(SDL_SCANCODE_KP_PERIOD, KMOD_NUM), std::nullopt},
      {"keypad digit, Shift, no NumLock", Us(SDL_SCANCODE_KP_4, KMOD_LSHIFT), std::nullopt},
      {"keypad plus", Us(SDL_SCANCODE_KP_PLUS), std::nullopt},
  });
}

TEST(WindowKeys, ExtendedKeysFollowTheKeyPositionAndThePcModifierOrder) {
  ExpectPresses({
      // Alt before Ctrl before Shift, whichever Alt it is.
      {"Ctrl+Alt+F1", Us(SDL_SCANCODE_F1, KMOD_LCTRL | KMOD_LALT), Extended(0x68)},
      {"Ctrl+Shift+F10", Us(SDL_SCANCODE_F10, KMOD_LCTRL | KMOD_LSHIFT), Extended(0x67)},
      {"right Alt+F2", Us(SDL_SCANCODE_F2, KMOD_RALT), Extended(0x69)},
      {"NumLock does not touch F5", Us(SDL_SCANCODE_F5, KMOD_NUM), Extended(0x3F)},
      // The grey cursor keys ignore Shift; Alt with them, and Ctrl with Up, Down, Ins and Del,
      // were dropped by the PC's keyboard read.
      {"Shift+Left", Us(SDL_SCANCODE_LEFT, KMOD_LSHIFT), Extended(0x4B)},
      {"Ctrl+Up", Us(SDL_SCANCODE_UP, KMOD_LCTRL), std::nullopt},
      {"Ctrl+Del", Us(SDL_SCANCODE_DELETE, KMOD_LCTRL), std::nullopt},
      {"Alt+Left", Us(SDL_SCANCODE_LEFT, KMOD_LALT), std::nullopt},
      // The keypad is a cursor block when NumLock is off, or on with Shift; Ctrl always makes it
      // one; its 5 types nothing then.
      {"keypad 7 without NumLock", Us(SDL_SCANCODE_KP_7), Extended(0x47)},
      {"keypad 3 without NumLock", Us(SDL_SCANCODE_KP_3), Extended(0x51)},
      {"keypad point without NumLock", Us(SDL_SCANCODE_KP_PERIOD), Extended(0x53)},
      {"keypad 0 with NumLock and Shift", Us(SDL_SCANCODE_KP_0, KMOD_NUM | KMOD_LSHIFT),
       Extended(0x52)},
      {"Ctrl+keypad 4 with NumLock", Us(SDL_SCANCODE_KP_4, KMOD_NUM | KMOD_LCTRL), Extended(0x73)},
      {"Ctrl+keypad 9", Us(SDL_SCANCODE_KP_9, KMOD_RCTRL), Extended(0x84)},
      {"keypad 5 without NumLock", Us(SDL_SCANCODE_KP_5), std::nullopt},
      {"Alt+keypad 4 is left to the code typed", Us(SDL_SCANCODE_KP_4, KMOD_LALT), std::nullopt},
      // Enter, Esc, Tab and Backspace with modifiers.
      {"keypad Enter", Us(SDL_SCANCODE_KP_ENTER), Key{13, 0x1C}},
      {"Ctrl+Enter", Us(SDL_SCANCODE_RETURN, KMOD_LCTRL), Key{10, 0x1C}},
      {"Shift+Esc", Us(SDL_SCANCODE_ESCAPE, KMOD_LSHIFT), Key{27, 0x01}},
      {"Shift+Tab", Us(SDL_SCANCODE_TAB, KMOD_LSHIFT), Extended(0x0F)},
      {"Ctrl+Tab", Us(SDL_SCANCODE_TAB, KMOD_LCTRL), std::nullopt},
      {"Ctrl+Backspace", Us(SDL_SCANCODE_BACKSPACE, KMOD_LCTRL), Key{127, 0x0E}},
      // Keys with no PC meaning, and keys with the logo key held (the desktop's).
      {"Print Screen", Us(SDL_SCANCODE_PRINTSCREEN), std::nullopt},
      {"left Shift itself", Us(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), std::nullopt},
      {"logo+Left", Us(SDL_SCANCODE_LEFT, KMOD_LGUI), std::nullopt},
      {"logo+F1", Us(SDL_SCANCODE_F1, KMOD_RGUI), std::nullopt},
  });
}

TEST(WindowKeys, CtrlAndAltWithTypingKeys) {
  ExpectPresses({
      {"Ctrl+Shift+C", Us(SDL_SCANCODE_C, KMOD_LCTRL | KMOD_LSHIFT), Key{3, 46}},
      {"Ctrl+Alt+C is Alt+C", Us(SDL_SCANCODE_C, KMOD_RCTRL | KMOD_LALT), Extended(46)},
      {"Alt+1", Us(SDL_SCANCODE_1, KMOD_LALT), Extended(0x78)},
      {"Alt+0", Us(SDL_SCANCODE_0, KMOD_LALT), Extended(0x81)},
      {"Alt+=", Us(SDL_SCANCODE_EQUALS, KMOD_LALT), Extended(0x83)},
      {"Alt+Space", Us(SDL_SCANCODE_SPACE, KMOD_LALT), Key{32, 0x39}},
      {"Alt+comma", Us(SDL_SCANCODE_COMMA, KMOD_LALT), std::nullopt},
      {"Ctrl+2", Us(SDL_SCANCODE_2, KMOD_LCTRL), Extended(0x03)},
      {"Ctrl+6", Us(SDL_SCANCODE_6, KMOD_LCTRL), Key{30, 7}},
      {"Ctrl+[", Us(SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL), Key{27, 26}},
      {"Ctrl+\\", Us(SDL_SCANCODE_BACKSLASH, KMOD_LCTRL), Key{28, 43}},
      {"Ctrl+-", Us(SDL_SCANCODE_MINUS, KMOD_LCTRL), Key{31, 12}},
      {"Ctrl+3", Us(SDL_SCANCODE_3, KMOD_LCTRL), std::nullopt},
      {"Ctrl+Space", Us(SDL_SCANCODE_SPACE, KMOD_LCTRL), Key{32, 0x39}},
  });
}

TEST(WindowKeys, CtrlAndAltGoWithTheLetterThatTheLayoutPutsOnTheKey) {
  const SDL_Keycode cyrillic_ef = 0x444;  // ф, on the key where a US keyboard has A
  ExpectPresses({
      // French layout: A sits where a US keyboard has Q, M where it has the semicolon, and the
      // US M position carries a comma.
      {"French Alt+A", Press{SDL_SCANCODE_Q, SDLK_a, KMOD_LALT}, Extended(30)},
      {"French Ctrl+A", Press{SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL}, Key{1, 30}},
      {"French Alt+M", Press{SDL_SCANCODE_SEMICOLON, SDLK_m, KMOD_LALT}, Extended(50)},
      {"French Alt+comma", Press{SDL_SCANCODE_M, SDLK_COMMA, KMOD_LALT}, std::nullopt},
      // German layout: Z and Y change places.
      {"German Ctrl+Z", Press{SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL}, Key{26, 44}},
      // A layout without Latin letters: the key position, as on the PC.
      {"Russian Alt+A position", Press{SDL_SCANCODE_A, cyrillic_ef, KMOD_LALT}, Extended(30)},
      {"Russian Ctrl+A position", Press{SDL_SCANCODE_A, cyrillic_ef, KMOD_LCTRL}, Key{1, 30}},
      // No keycode known: the position.
      {"unknown keycode", Press{SDL_SCANCODE_W, SDLK_UNKNOWN, KMOD_LALT}, Extended(17)},
  });
}

TEST(WindowKeys, TypedCharactersGiveTheirCodePage437Codes) {
  struct Case {
    char32_t character;
    std::optional<Key> expected;
  };
  const Case cases[] = {
      {U'a', Key{'a', 30}},      {U'Q', Key{'Q', 16}},   {U'?', Key{'?', 53}},
      {U'é', Key{0x82, 0}},      {U'ü', Key{0x81, 0}},   {U'£', Key{0x9C, 0}},
      {U'½', Key{0xAB, 0}},      {U'ß', Key{0xE1, 0}},   {U'░', Key{0xB0, 0}},
      {U'\u00A0', Key{0xFF, 0}}, {U'☺', Key{1, 30}},  // the glyph of byte 1
      {U'\t', Key{9, 0x0F}},     {U'\n', Key{13, 0x1C}}, {U'\r', Key{13, 0x1C}},
      {U'€', std::nullopt},      {U'ő', std::nullopt},   {U'\U0001F600', std::nullopt},
      {U'\0', std::nullopt},  // 0 would read as half an extended key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(KeyForCharacter(c.character)), Describe(c.expected))
        << "U+" << std::hex << static_cast<uint32_t>(c.character);
  }
}

TEST(WindowKeys, HostKeysAreFullscreenAndThePrefix) {
  struct Case {
    const char* what;
    SDL_Scancode scancode;
    Uint16 modifiers;
    HostKey expected;
  };
  const Case cases[] = {
      {"F11", SDL_SCANCODE_F11, KMOD_NONE, HostKey::ToggleFullscreen},
      {"Shift+F11", SDL_SCANCODE_F11, KMOD_LSHIFT, HostKey::ToggleFullscreen},
      {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, HostKey::ToggleFullscreen},
      {"right Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, HostKey::ToggleFullscreen},
      {"F12", SDL_SCANCODE_F12, KMOD_NONE, HostKey::Prefix},
      {"Ctrl+F12", SDL_SCANCODE_F12, KMOD_LCTRL, HostKey::Prefix},
      {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, HostKey::None},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, KMOD_LCTRL, HostKey::None},
      {"Alt+F10", SDL_SCANCODE_F10, KMOD_LALT, HostKey::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostKeyFor(c.scancode, c.modifiers), c.expected) << c.what;
    // A host key never reaches the lesson as well.
    if (c.expected != HostKey::None) {
      EXPECT_FALSE(KeyForKeyDown(c.scancode, SDLK_UNKNOWN, c.modifiers).has_value()) << c.what;
    }
  }
}

// A sequence of key downs while Alt is held, then Alt released.
struct AltNumpadCase {
  const char* what;
  std::vector<Press> downs;
  std::optional<uint8_t> expected;
};

Press AltKeypad(int digit) {
  const SDL_Scancode scancode =
      digit == 0 ? SDL_SCANCODE_KP_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + digit - 1);
  return Us(scancode, KMOD_LALT);
}

TEST(WindowKeys, AltWithKeypadDigitsTypesTheCode) {
  const AltNumpadCase cases[] = {
      {"130 is é", {AltKeypad(1), AltKeypad(3), AltKeypad(0)}, 130},
      {"leading zeros", {AltKeypad(0), AltKeypad(0), AltKeypad(6), AltKeypad(5)}, 65},
      {"kept in a byte", {AltKeypad(3), AltKeypad(0), AltKeypad(0)}, 44},
      {"right Alt works too", {Us(SDL_SCANCODE_KP_9, KMOD_RALT | KMOD_NUM)}, 9},
      {"0 types nothing", {AltKeypad(0)}, std::nullopt},
      {"256 wraps to 0, nothing", {AltKeypad(2), AltKeypad(5), AltKeypad(6)}, std::nullopt},
      {"no digit", {}, std::nullopt},
      {"Shift between digits keeps them",
       {AltKeypad(6), Us(SDL_SCANCODE_LSHIFT, KMOD_LALT | KMOD_LSHIFT), AltKeypad(6)},
       66},
      {"another key between digits starts over",
       {AltKeypad(6), Us(SDL_SCANCODE_X, KMOD_LALT), AltKeypad(7)},
       7},
      {"top-row digits are not the keypad", {Us(SDL_SCANCODE_6, KMOD_LALT)}, std::nullopt},
  };
  for (const AltNumpadCase& c : cases) {
    AltNumpad numpad;
    for (const Press& down : c.downs) numpad.Digit(down.scancode, down.modifiers);
    EXPECT_EQ(numpad.Finish(), c.expected) << c.what;
    EXPECT_EQ(numpad.Finish(), std::nullopt) << c.what << ": a code is typed once";
  }
}

TEST(WindowKeys, AltNumpadTakesOnlyKeypadDigitsWithAlt) {
  AltNumpad numpad;
  EXPECT_TRUE(numpad.Digit(SDL_SCANCODE_KP_5, KMOD_LALT));
  EXPECT_FALSE(numpad.Digit(SDL_SCANCODE_KP_5, KMOD_NONE));  // Alt was let go: starts over
  EXPECT_FALSE(numpad.Digit(SDL_SCANCODE_KP_PERIOD, KMOD_LALT));
  EXPECT_FALSE(numpad.Digit(SDL_SCANCODE_5, KMOD_LALT));
  EXPECT_EQ(numpad.Finish(), std::nullopt);
  EXPECT_EQ(KeyForAltNumpadCode(130), (Key{130, 0}));
}

}  // namespace
}  // namespace lectern::frontends::window
