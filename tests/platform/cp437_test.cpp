/*
 * These tests pin the conversion between CP437 bytes and Unicode in both directions and the UTF-8
 * reader and writer beside it. A byte converted to Unicode must come back unchanged, and a
 * character or sequence that has no valid conversion yields an empty optional instead of a
 * substitute.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace lectern::platform {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  for (int code = 0; code < 256; ++code) {
    const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
}

TEST(Cp437, KnowsTheGlyphsOfControlBytesAndTheUpperHalf) {
  struct Case {
    uint8_t code;
    char32_t unicode;
  };
  for (const Case c : {Case{1, U'☺'}, Case{7, U'•'}, Case{127, U'⌂'}, Case{0x82, U'é'},
                       Case{0x9C, U'£'}, Case{0x9E, U'₧'}, Case{0xAB, U'½'}, Case{0xDB, U'█'},
                       Case{0xE1, U'ß'}, Case{0xFF, U'\u00A0'}}) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << int{c.code};
  }
  EXPECT_FALSE(UnicodeToCp437(U'€').has_value());
}

TEST(Utf8, DecodesAndRejectsMalformedSequences) {
  std::string text;
  AppendUtf8(text, U'a');
  AppendUtf8(text, U'é');
  AppendUtf8(text, U'₧');
  AppendUtf8(text, U'😀');
  size_t pos = 0;
  EXPECT_EQ(NextUtf8(text, pos), U'a');
  EXPECT_EQ(NextUtf8(text, pos), U'é');
  EXPECT_EQ(NextUtf8(text, pos), U'₧');
  EXPECT_EQ(NextUtf8(text, pos), U'😀');
  // The four characters take 1, 2, 3 and 4 bytes, so the position ends at 10.
  EXPECT_EQ(pos, text.size());

  for (const std::string bad : {"\xC3", "\xE2\x82", "\xC0\x80", "\xED\xA0\x80", "\xFF", "\x80"}) {
    size_t p = 0;
    EXPECT_FALSE(NextUtf8(bad, p).has_value()) << bad;
    // A rejected sequence moves the position by one byte, so a caller's loop goes on instead of
    // sticking at the bad byte.
    EXPECT_EQ(p, 1u);
  }
}

}  // namespace
}  // namespace lectern::platform
