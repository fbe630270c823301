#include "store/font_record.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/errors.h"
#include "random_bytes.h"
#include "store/record_bytes.h"

namespace lectern::store {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::RandomBytes;

// A FONTS record comes back byte for byte through its parser, so a decompiled lesson can rebuild
// it exactly.
TEST(FontRecord, RoundTrips) {
  std::mt19937 random(7);
  for (int i = 0; i < 50; ++i) {
    const Bytes font = RandomBytes(kFontRecordBytes, random);
    ASSERT_EQ(BuildFontRecord(ParseFontRecord(font)), font) << "pass " << i;
  }
  const FontFields font = FontWithGlyphs("SMALL", 9, {{.code = 'A', .columns = {1, 2, 3}}});
  const FontFields font_back = ParseFontRecord(BuildFontRecord(font));
  EXPECT_EQ(font_back.FontName, "SMALL");
  EXPECT_EQ(font_back.Height, 9);
  EXPECT_EQ(font_back.GlyphStart, font.GlyphStart);
  EXPECT_EQ(font_back.GlyphBitmap, font.GlyphBitmap);
}

TEST(FontRecord, FontGlyphsAreLaidOutInCharacterOrder) {
  const FontFields font =
      FontWithGlyphs("SMALL", 9, {{'A', {0x7E, 0x11, 0x7E}}, {' ', {0, 0}}, {0xFF, {0x01}}});
  const Bytes record = BuildFontRecord(font);
  ASSERT_EQ(record.size(), kFontRecordBytes);
  EXPECT_EQ(Bytes(record.begin(), record.begin() + 6), (Bytes{5, 'S', 'M', 'A', 'L', 'L'}));
  EXPECT_EQ(record[13], 9);
  const auto glyph_start = [&](size_t code) {
    return record[14 + 2 * code] | record[15 + 2 * code] << 8;
  };
  EXPECT_EQ(glyph_start(' '), 0);
  EXPECT_EQ(glyph_start('!'), 2);
  EXPECT_EQ(glyph_start('A'), 2);
  EXPECT_EQ(glyph_start('B'), 5);
  EXPECT_EQ(glyph_start(0xFF), 5);
  EXPECT_EQ(glyph_start(256), 6);
  EXPECT_EQ(Bytes(record.begin() + 528, record.begin() + 534),
            (Bytes{0, 0, 0x7E, 0x11, 0x7E, 0x01}));
  EXPECT_THROW(FontWithGlyphs("BIG", 8, {{'A', Bytes(1000)}, {'B', Bytes(802)}}),
               platform::FatalError);
}

// A character's columns run from its start word to the next one's, cut at the end of the bitmap;
// starts that decrease, meet or lie past the bitmap give none. The record's bytes and its fields
// give the same columns.
TEST(FontRecord, GlyphColumnsFollowTheStartWordsAndStayInTheBitmap) {
  struct Case {
    const char* what;
    uint16_t start, next_start;
    GlyphColumnRange range;
  };
  const Case cases[] = {
      {"an ordinary glyph", 10, 13, {10, 3}},
      {"no columns", 10, 10, {10, 0}},
      {"starts that decrease", 10, 4, {10, 0}},
      {"a glyph across the bitmap's end", 1799, 1805, {1799, 2}},
      {"a glyph past the bitmap", 1801, 1900, {1801, 0}},
      {"starts far past the bitmap", 60000, 60010, {60000, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphColumnsBetween(c.start, c.next_start), c.range) << c.what;
    FontFields font;
    for (size_t i = 0; i < kGlyphBitmapBytes; ++i) font.GlyphBitmap[i] = static_cast<uint8_t>(i);
    font.GlyphStart['x'] = c.start;
    font.GlyphStart['y'] = c.next_start;
    const Bytes record = BuildFontRecord(font);
    const std::span<const uint8_t> from_fields = GlyphColumns(font, 'x');
    const std::span<const uint8_t> from_record = GlyphColumns(record, 'x');
    ASSERT_EQ(from_fields.size(), c.range.count) << c.what;
    EXPECT_TRUE(
        std::equal(from_fields.begin(), from_fields.end(), from_record.begin(), from_record.end()))
        << c.what;
    if (c.range.count > 0) {
      EXPECT_EQ(from_fields[0], static_cast<uint8_t>(c.start)) << c.what;
    }
  }
}

}  // namespace
}  // namespace lectern::store
