// How a record holds a key (exit keys, global keys, an input field's end key): a code byte and a
// character byte, as the player has them after reading a key. The code byte is the scan code of
// an extended key, 27 for Esc, otherwise 0; the character byte is the key's character, 0 for an
// extended key. Exit and global keys hold the character with a to z upper-cased, as the player
// compares it; an input field's end key holds it as typed.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace lectern::platform {

inline constexpr uint8_t kEscChar = 27;

// a to z upper-cased; every other byte unchanged.
constexpr uint8_t UpCase(uint8_t ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}

struct KeyBytes {
  uint8_t code = 0;
  uint8_t character = 0;
  friend bool operator==(const KeyBytes&, const KeyBytes&) = default;
};

enum class KeyLetters { AsTyped, UpperCased };

KeyBytes KeyBytesOf(Key key, KeyLetters letters);

// The key these bytes were made from (for an ordinary key, the one that types the character), or
// nothing when they follow no key's form.
std::optional<Key> KeyOfBytes(KeyBytes bytes);

}  // namespace lectern::platform
