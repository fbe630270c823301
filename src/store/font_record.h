// The FONTS file: one 2329-byte record per font, a name, a height and the glyphs of 256
// characters as columns of pixels. Character c owns the columns from GlyphStart[c] up to
// GlyphStart[c + 1]; GlyphColumns says which of those a reader may take, for the player's
// own-font drawing and the tools alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lectern::store {

inline constexpr size_t kFontRecordBytes = 2329;
inline constexpr size_t kFontNameMaxChars = 12;
inline constexpr size_t kGlyphStartWords = 257;
inline constexpr size_t kGlyphBitmapBytes = 1801;

namespace font_offset {
inline constexpr size_t kFontName = 0;
inline constexpr size_t kHeight = 13;
inline constexpr size_t kGlyphStart = 14;
inline constexpr size_t kGlyphBitmap = kGlyphStart + 2 * kGlyphStartWords;  // 528
}  // namespace font_offset

// Where a character's columns lie in the glyph bitmap. A record from elsewhere may have starts
// that decrease or point past the bitmap; those give no columns, or the part inside the bitmap,
// rather than a bad read.
struct GlyphColumnRange {
  size_t first = 0;
  size_t count = 0;
  friend bool operator==(const GlyphColumnRange&, const GlyphColumnRange&) = default;
};
GlyphColumnRange GlyphColumnsBetween(uint16_t start, uint16_t next_start);

// Accessors over a whole font record.
uint16_t GlyphStart(std::span<const uint8_t> font, size_t code);  // code 0 to 256
// The columns of a character; bit j of a column is the pixel in row j from the top.
std::span<const uint8_t> GlyphColumns(std::span<const uint8_t> font, uint8_t code);

struct FontFields {
  std::string FontName{};
  uint8_t Height = 8;
  std::array<uint16_t, kGlyphStartWords> GlyphStart{};
  std::array<uint8_t, kGlyphBitmapBytes> GlyphBitmap{};
  std::array<uint8_t, kFontRecordBytes> raw{};
  friend bool operator==(const FontFields&, const FontFields&) = default;
};

// The same columns as GlyphColumns of the record, from the fields.
std::span<const uint8_t> GlyphColumns(const FontFields& font, uint8_t code);

struct Glyph {
  uint8_t code;
  std::vector<uint8_t> columns{};  // bit j of a column is the pixel in row j from the top
};

// A font whose characters are the given glyphs (every other character has no columns), laid out
// in character order. Throws platform::FatalError when they need more than 1801 columns.
FontFields FontWithGlyphs(std::string font_name, uint8_t height, const std::vector<Glyph>& glyphs);

std::vector<uint8_t> BuildFontRecord(const FontFields& fields);
// The fields of one 2329-byte record (missing bytes read as 0), with `raw` holding its bytes.
FontFields ParseFontRecord(std::span<const uint8_t> bytes);

}  // namespace lectern::store
