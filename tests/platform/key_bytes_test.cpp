#include "platform/key_bytes.h"

#include <gtest/gtest.h>

#include <optional>

namespace lectern::platform {
namespace {

TEST(KeyBytes, AKeyIsHeldAsTheCodeAndCharacterThePlayerReads) {
  struct Case {
    Key key;
    KeyLetters letters;
    KeyBytes bytes;
  };
  const Case cases[] = {
      {{0, 0x3B}, KeyLetters::UpperCased, {0x3B, 0}},   // F1: the scan code alone
      {{27, 0x01}, KeyLetters::AsTyped, {27, 27}},      // Esc
      {{'a', 0x1E}, KeyLetters::UpperCased, {0, 'A'}},  // an exit key compares upper-cased
      {{'a', 0x1E}, KeyLetters::AsTyped, {0, 'a'}},     // an end key as typed
      {{0x84, 0}, KeyLetters::UpperCased, {0, 0x84}},   // only a to z change
      {{13, 0x1C}, KeyLetters::UpperCased, {0, 13}},    // the scan code of an ordinary key goes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyBytesOf(c.key, c.letters), c.bytes) << int{c.key.character};
    const std::optional<Key> back = KeyOfBytes(c.bytes);
    ASSERT_TRUE(back) << int{c.key.character};
    EXPECT_EQ(KeyBytesOf(*back, c.letters), c.bytes) << int{c.key.character};
  }
  // Bytes no key reads as: nothing at all, a code beside a character, Esc without its code.
  for (const KeyBytes bytes : {KeyBytes{0, 0}, KeyBytes{0x3B, 'A'}, KeyBytes{0, 27}}) {
    EXPECT_FALSE(KeyOfBytes(bytes)) << int{bytes.code} << " " << int{bytes.character};
  }
}

}  // namespace
}  // namespace lectern::platform
