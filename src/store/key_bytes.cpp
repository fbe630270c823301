/*
 * Turns a platform key into a pair of bytes, code and character, and back; KeyOfBytes refuses
 * pairs that fit none of the three forms: extended key, Esc or ordinary character.
 */
#include "store/key_bytes.h"

#include "platform/key_names.h"

namespace lectern::store {
namespace {

constexpr uint8_t kEsc = 27;

}  // namespace

KeyBytes KeyBytesOf(platform::Key key, KeyLetters letters) {
  // The player keeps the scan code only of an extended key, and 27 for Esc.
  if (key.character == 0) return {key.scan, 0};
  if (key.character == kEsc) return {kEsc, kEsc};
  uint8_t character = key.character;
  // 'q' (113) becomes 'Q' (81); bytes outside a to z pass unchanged.
  if (letters == KeyLetters::UpperCased && character >= 'a' && character <= 'z') {
    character = static_cast<uint8_t>(character - 'a' + 'A');
  }
  return {0, character};
}

std::optional<platform::Key> KeyOfBytes(KeyBytes bytes) {
  if (bytes.character == 0) {
    if (bytes.code == 0) return std::nullopt;
    return platform::Key{0, bytes.code};
  }
  if (bytes.character == kEsc) {
    if (bytes.code != kEsc) return std::nullopt;
    return platform::OrdinaryKey(kEsc);
  }
  // An ordinary character goes with code 0, so {30, 'a'} names no key.
  if (bytes.code == 0) return platform::OrdinaryKey(bytes.character);
  return std::nullopt;
}

}  // namespace lectern::store
