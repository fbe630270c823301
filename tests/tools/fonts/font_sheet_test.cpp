/*
 * Checks the picture drawn of a font's 256 characters, 16 to a row. The tests build small font
 * records, render them and sample pixels at places computed from the sheet's own layout, so they
 * depend on colours and cell contents rather than fixed coordinates. They also cover records whose
 * glyph starts are out of range, and the PNG written from a sheet, which is compared byte for byte
 * with a second one and read back.
 */
#include "tools/fonts/font_sheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "font_fixtures.h"
#include "platform/png_file.h"
#include "tools/fonts/font_convert.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

using Colours = FontSheetColours;

// Pixels are three bytes each, row after row. The coordinates are not checked, so they must lie
// inside the image.
platform::Rgb PixelAt(const platform::RgbImage& image, int x, int y) {
  const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width_px + x) * 3];
  return {p[0], p[1], p[2]};
}

// The middle of the square that shows glyph pixel (column, row) of a character.
platform::Rgb GlyphPixel(const platform::RgbImage& image, const FontSheetLayout& layout,
                         uint8_t code, int column, int row) {
  // The low four bits of the code choose the cell's column and the high four its row: 'A' (65) is
  // column 1, row 4. Half a square is added to sample away from its edges.
  constexpr int kScale = FontSheetLayout::kScalePx;
  return PixelAt(image, layout.CellLeftPx(code % 16) + column * kScale + kScale / 2,
                 FontSheetLayout::CellTopPx(code / 16) + row * kScale + kScale / 2);
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontSheet, EachCharacterShowsItsColumnsOnABandInItsCell) {
  // 'A' (row 4, column 1): three columns, top pixel, bottom pixel, nothing.
  const store::FontFields font =
      store::FontWithGlyphs("T", 8,
                            {{.code = 'A', .columns = {0x01, 0x80, 0x00}},
                             {.code = 0xC8, .columns = std::vector<uint8_t>(10, 0xFF)}});
  const FontSheetLayout layout = FontSheetLayoutOf(font);
  EXPECT_EQ(layout.cell_columns, 10);  // the widest glyph
  const platform::RgbImage sheet = RenderFontSheet(font);
  // Assertions rather than expectations, because the samples below use the layout's coordinates
  // and could fall outside an image of another size.
  ASSERT_EQ(sheet.width_px, layout.width_px);
  ASSERT_EQ(sheet.height_px, layout.height_px);
  struct Case {
    const char* what;
    uint8_t code;
    int column, row;
    platform::Rgb expected;
  };
  // Bit j of a column byte is row j, so 0x01 is the top row and 0x80 is row 7. The band is
  // expected only under a character's own columns; the rest of its cell stays kEmpty.
  const Case cases[] = {
      {"A's first column, top row", 'A', 0, 0, Colours::kInk},
      {"A's first column, second row", 'A', 0, 1, Colours::kGlyphBand},
      {"A's second column, bottom row", 'A', 1, 7, Colours::kInk},
      {"A's blank third column", 'A', 2, 4, Colours::kGlyphBand},
      {"beyond A's width", 'A', 3, 4, Colours::kEmpty},
      {"a character without columns", 'B', 0, 0, Colours::kEmpty},
      {"the last column of the widest glyph", 0xC8, 9, 7, Colours::kInk},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphPixel(sheet, layout, c.code, c.column, c.row), c.expected) << c.what;
  }
  // Grid lines frame every cell.
  EXPECT_EQ(PixelAt(sheet, layout.CellLeftPx(1) - 1, FontSheetLayout::CellTopPx(4) + 5),
            Colours::kGrid);
  // The line between the cell of 'A' and the one below it.
  EXPECT_EQ(PixelAt(sheet, layout.CellLeftPx(1) + 5, FontSheetLayout::CellTopPx(5) - 1),
            Colours::kGrid);
  // A 4:3 sheet, so that the PNG's pixel aspect tag says square pixels.
  EXPECT_EQ(sheet.width_px * 3, sheet.height_px * 4);
}

TEST(FontSheet, ARecordWithStartsOutsideTheBitmapDrawsOnlyWhatLiesInside) {
  store::FontFields font = store::FontWithGlyphs("T", 8, {{.code = 'A', .columns = {0xFF}}});
  // Runs to 256 because a character's end is the next one's start. Equal starts make a character
  // empty, so the codes from 'D' on have no columns.
  for (int code = 'A'; code <= 256; ++code) font.GlyphStart[static_cast<size_t>(code)] = 1800;
  font.GlyphStart['B'] = 5000;  // 'A' runs past the bitmap's end: one column is left
  font.GlyphStart['C'] = 3;     // 'B' decreases: none
  // Lights the top pixel of the one column of 'A' that lies inside, so drawing it can be told
  // apart from skipping the whole character.
  font.GlyphBitmap[1800] = 0x01;
  const FontSheetLayout layout = FontSheetLayoutOf(font);
  const platform::RgbImage sheet = RenderFontSheet(font);
  EXPECT_EQ(GlyphPixel(sheet, layout, 'A', 0, 0), Colours::kInk);
  EXPECT_EQ(GlyphPixel(sheet, layout, 'A', 1, 0), Colours::kEmpty);
  EXPECT_EQ(GlyphPixel(sheet, layout, 'B', 0, 0), Colours::kEmpty);
}

TEST(FontSheet, TheFileHoldsTheSheetAndIsTheSameEveryTime) {
  testing::FontTempDir dir;
  const store::FontFields font =
      store::FontWithGlyphs("T", 8, {{.code = 'x', .columns = {0x55, 0xAA}}});
  WriteFontSheetPng(dir.path() / "one.png", font);
  WriteFontSheetPng(dir.path() / "two.png", font);
  // Fails if anything that varies between runs of the writer, such as a time, gets into the file.
  EXPECT_EQ(Bytes(dir.path() / "one.png"), Bytes(dir.path() / "two.png"));
  const std::optional<platform::RgbImage> read = platform::ReadPng(dir.path() / "one.png");
  // Must hold before read is dereferenced below.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->rgb, RenderFontSheet(font).rgb);
  // The folder "missing" was never created, so the write has to fail, and as a ToolError.
  EXPECT_THROW(WriteFontSheetPng(dir.path() / "missing" / "sheet.png", font), ToolError);
}

}  // namespace
}  // namespace lectern::tools
