#include "platform/key_bytes.h"

#include "platform/key_names.h"

namespace lectern::platform {

KeyBytes KeyBytesOf(Key key, KeyLetters letters) {
  // The player keeps the scan code only of an extended key, and 27 for Esc.
  if (key.character == 0) return {key.scan, 0};
  if (key.character == kEscChar) return {kEscChar, kEscChar};
  return {0, letters == KeyLetters::UpperCased ? UpCase(key.character) : key.character};
}

std::optional<Key> KeyOfBytes(KeyBytes bytes) {
  if (bytes.character == 0) {
    if (bytes.code == 0) return std::nullopt;
    return Key{0, bytes.code};
  }
  if (bytes.character == kEscChar) {
    if (bytes.code != kEscChar) return std::nullopt;
    return OrdinaryKey(kEscChar);
  }
  if (bytes.code == 0) return OrdinaryKey(bytes.character);
  return std::nullopt;
}

}  // namespace lectern::platform
