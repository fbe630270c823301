/*
 * Reads, lays out and rebuilds font records. Both GlyphColumns overloads pass a character's start
 * and the next one's through GlyphColumnsBetween, so the record and its parsed fields obey the
 * same limits. FontWithGlyphs makes the starts itself by packing glyphs in code order, while
 * parsing takes the starts as they are and leaves the limiting to the lookup.
 */
#include "store/font_record.h"

#include <algorithm>
#include <cassert>

#include "platform/errors.h"
#include "store/field_round_trip.h"
#include "store/record_bytes.h"

namespace lectern::store {
namespace {

std::span<const uint8_t> ColumnsIn(std::span<const uint8_t> bitmap, GlyphColumnRange range) {
  // An empty range may keep a start such as 5000, which subspan does not accept.
  if (range.count == 0) return {};  // `first` may then lie past the bitmap
  return bitmap.subspan(range.first, range.count);
}

}  // namespace

GlyphColumnRange GlyphColumnsBetween(uint16_t start, uint16_t next_start) {
  // Starts 1790 and 1900 give an end of 1801 and so 11 columns; starts 50 and 40 give none.
  const size_t end = std::min<size_t>(next_start, kGlyphBitmapBytes);
  if (start >= end) return {start, 0};
  return {start, end - start};
}

uint16_t GlyphStart(std::span<const uint8_t> font, size_t code) {
  assert(code < kGlyphStartWords);
  return ReadUint16(font, font_offset::kGlyphStart + 2 * code);
}

std::span<const uint8_t> GlyphColumns(std::span<const uint8_t> font, uint8_t code) {
  assert(font.size() >= kFontRecordBytes);
  // The sum code + 1 is worked out as an int, so character 255 reaches word 256 instead of
  // wrapping to 0.
  const GlyphColumnRange range =
      GlyphColumnsBetween(GlyphStart(font, code), GlyphStart(font, code + 1));
  return ColumnsIn(font.subspan(font_offset::kGlyphBitmap, kGlyphBitmapBytes), range);
}

std::span<const uint8_t> GlyphColumns(const FontFields& font, uint8_t code) {
  const GlyphColumnRange range =
      GlyphColumnsBetween(font.GlyphStart[code], font.GlyphStart[size_t{code} + 1]);
  return ColumnsIn(font.GlyphBitmap, range);
}

FontFields FontWithGlyphs(std::string font_name, uint8_t height, const std::vector<Glyph>& glyphs) {
  // Points into the caller's glyphs, which outlive this call; null means no glyph was given.
  std::array<const std::vector<uint8_t>*, 256> columns{};
  for (const Glyph& glyph : glyphs) columns[glyph.code] = &glyph.columns;  // a later one wins
  FontFields font{.FontName = std::move(font_name), .Height = height};
  size_t next = 0;
  for (size_t code = 0; code < 256; ++code) {
    // Set before the skip, so a character without a glyph starts where the next one does and gets
    // no columns.
    font.GlyphStart[code] = static_cast<uint16_t>(next);
    if (columns[code] == nullptr) continue;
    if (next + columns[code]->size() > kGlyphBitmapBytes) {
      throw platform::FatalError("", "font glyphs need more than 1801 columns");
    }
    std::copy(columns[code]->begin(), columns[code]->end(), font.GlyphBitmap.begin() + next);
    next += columns[code]->size();
  }
  // The extra word closes character 255, whose end would otherwise read as 0.
  font.GlyphStart[256] = static_cast<uint16_t>(next);
  return font;
}

std::vector<uint8_t> BuildFontRecord(const FontFields& f) {
  std::vector<uint8_t> b = StartFrom(f.raw);
  PutString(b, font_offset::kFontName, kFontNameMaxChars, f.FontName);
  b[font_offset::kHeight] = f.Height;
  for (size_t i = 0; i < f.GlyphStart.size(); ++i) {
    WriteUint16(b, font_offset::kGlyphStart + 2 * i, f.GlyphStart[i]);
  }
  std::copy(f.GlyphBitmap.begin(), f.GlyphBitmap.end(), b.begin() + font_offset::kGlyphBitmap);
  return b;
}

FontFields ParseFontRecord(std::span<const uint8_t> bytes) {
  FontFields f;
  f.raw = RawOf<kFontRecordBytes>(bytes);
  f.FontName = ReadString(f.raw, font_offset::kFontName, kFontNameMaxChars);
  f.Height = f.raw[font_offset::kHeight];
  for (size_t i = 0; i < f.GlyphStart.size(); ++i) f.GlyphStart[i] = GlyphStart(f.raw, i);
  std::copy_n(f.raw.begin() + font_offset::kGlyphBitmap, kGlyphBitmapBytes, f.GlyphBitmap.begin());
  return f;
}

}  // namespace lectern::store
