// The picture of a font that `font export` writes: the 256 characters in a 16 x 16 grid, each
// glyph column drawn on a tinted band so that its width shows, cells framed by grid lines, row
// and column labelled with the hexadecimal digit of the character code.
#pragma once

#include "platform/render.h"
#include "store/font_record.h"

namespace lectern::tools {

// Where things are on a sheet, in sheet pixels.
struct FontSheetLayout {
  static constexpr int kScalePx = 3;          // one glyph pixel is a square of this side
  static constexpr int kLabelPx = 12;         // the label strip above and left of the grid
  static constexpr int kMaxCellColumns = 32;  // wider glyphs are cut at the cell's edge
  int cell_columns = 8;                       // the widest glyph, at least 8
  int width_px = 0;
  int height_px = 0;

  int CellWidthPx() const { return cell_columns * kScalePx; }
  static constexpr int CellHeightPx() { return 8 * kScalePx; }
  // The top left pixel inside the grid lines of the character at grid column and row 0 to 15.
  int CellLeftPx(int column) const { return kLabelPx + 1 + column * (CellWidthPx() + 1); }
  static constexpr int CellTopPx(int row) { return kLabelPx + 1 + row * (CellHeightPx() + 1); }
};

struct FontSheetColours {
  static constexpr platform::Rgb kBackground{40, 40, 40};
  static constexpr platform::Rgb kGrid{110, 110, 110};
  static constexpr platform::Rgb kLabel{200, 200, 200};
  static constexpr platform::Rgb kEmpty{0, 0, 0};         // cell area beyond the glyph
  static constexpr platform::Rgb kGlyphBand{0, 60, 130};  // the glyph's columns, unset pixels
  static constexpr platform::Rgb kInk{255, 255, 255};
};

FontSheetLayout FontSheetLayoutOf(const store::FontFields& font);
platform::RgbImage RenderFontSheet(const store::FontFields& font);

}  // namespace lectern::tools
