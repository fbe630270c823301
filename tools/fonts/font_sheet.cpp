/*
 * Draws a font's 256 characters as one picture and writes it as a PNG. FontSheetLayoutOf measures
 * the glyphs first, since the widest one sets the cell width and with it every horizontal
 * position. RenderFontSheet then paints on a Canvas from back to front, each fill covering what
 * lies beneath: background, grid lines and labels, then the cells. WriteFontSheetPng saves the
 * result and turns a failed write into a ToolError.
 */
#include "tools/fonts/font_sheet.h"

#include <algorithm>

#include "platform/adapter_font.h"
#include "platform/png_file.h"
#include "tools/fonts/font_convert.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

using Colours = FontSheetColours;

// Owns the image while it is drawn. Rectangles are not clipped, so callers must stay inside the
// sheet; the layout ensures this by making the sheet at least as large as the grid.
class Canvas {
 public:
  Canvas(int width_px, int height_px) {
    image_.width_px = width_px;
    image_.height_px = height_px;
    image_.rgb.resize(static_cast<size_t>(width_px) * height_px * 3);
    Fill(0, 0, width_px, height_px, Colours::kBackground);
  }
  void Fill(int left, int top, int width, int height, platform::Rgb colour) {
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) {
        // Three bytes per pixel, rows from the top: in an image 640 wide, pixel (2, 1) starts at
        // byte (640 + 2) * 3 = 1926.
        uint8_t* pixel = &image_.rgb[(static_cast<size_t>(y) * image_.width_px + x) * 3];
        pixel[0] = colour.r;
        pixel[1] = colour.g;
        pixel[2] = colour.b;
      }
    }
  }
  // An adapter character, one sheet pixel per glyph pixel.
  void Label(int left, int top, uint8_t code) {
    const std::span<const uint8_t, 8> rows = platform::AdapterGlyph(code);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if ((rows[static_cast<size_t>(y)] >> (7 - x)) & 1) {
          Fill(left + x, top + y, 1, 1, Colours::kLabel);
        }
      }
    }
  }
  // Moves the image out, so nothing may be drawn on the canvas afterwards.
  platform::RgbImage Take() { return std::move(image_); }

 private:
  platform::RgbImage image_;
};

}  // namespace

FontSheetLayout FontSheetLayoutOf(const store::FontFields& font) {
  FontSheetLayout layout;
  for (int code = 0; code < 256; ++code) {
    const int columns =
        static_cast<int>(store::GlyphColumns(font, static_cast<uint8_t>(code)).size());
    // The running maximum is also the lower bound: widths of 5, 11 and 9 give 8, 11 and 11, and
    // growth stops at 32.
    layout.cell_columns =
        std::clamp(columns, layout.cell_columns, FontSheetLayout::kMaxCellColumns);
  }
  // Index 16 is one past the last cell, so its position equals the grid's size with the closing
  // line included: 13 + 16 * 25 = 413 for cells 8 columns wide.
  const int grid_width_px = layout.CellLeftPx(16);
  const int grid_height_px = FontSheetLayout::CellTopPx(16);
  // The PNG writer tags pixels with the shape that fills a 4:3 display, so a sheet of exactly
  // 4:3 has square pixels; the grid is padded on the right or at the bottom to that shape.
  if (3 * grid_width_px >= 4 * grid_height_px) {
    layout.width_px = (grid_width_px + 3) / 4 * 4;
    layout.height_px = layout.width_px / 4 * 3;
  } else {
    // Rounding up to a multiple of 3 makes the ratio exact without cutting the grid: 413 x 413
    // becomes 552 x 414.
    layout.height_px = (grid_height_px + 2) / 3 * 3;
    layout.width_px = layout.height_px / 3 * 4;
  }
  return layout;
}

platform::RgbImage RenderFontSheet(const store::FontFields& font) {
  const FontSheetLayout layout = FontSheetLayoutOf(font);
  Canvas canvas(layout.width_px, layout.height_px);
  const int cell_width_px = layout.CellWidthPx();
  const int cell_height_px = FontSheetLayout::CellHeightPx();
  const int grid_right_px = layout.CellLeftPx(16) - 1;
  const int grid_bottom_px = FontSheetLayout::CellTopPx(16) - 1;
  constexpr int kLabel = FontSheetLayout::kLabelPx;
  constexpr char kHex[] = "0123456789ABCDEF";
  // Sixteen cells need seventeen lines each way. The last pass draws the closing lines and leaves
  // before the labels, as there is no seventeenth digit.
  for (int i = 0; i <= 16; ++i) {
    canvas.Fill(layout.CellLeftPx(i) - 1, kLabel, 1, grid_bottom_px - kLabel + 1, Colours::kGrid);
    canvas.Fill(kLabel, FontSheetLayout::CellTopPx(i) - 1, grid_right_px - kLabel + 1, 1,
                Colours::kGrid);
    if (i == 16) break;
    const auto digit = static_cast<uint8_t>(kHex[i]);
    canvas.Label(layout.CellLeftPx(i) + (cell_width_px - 8) / 2, (kLabel - 8) / 2, digit);
    canvas.Label((kLabel - 8) / 2, FontSheetLayout::CellTopPx(i) + (cell_height_px - 8) / 2, digit);
  }
  constexpr int kScale = FontSheetLayout::kScalePx;
  for (int code = 0; code < 256; ++code) {
    const int left = layout.CellLeftPx(code % 16);
    const int top = FontSheetLayout::CellTopPx(code / 16);
    canvas.Fill(left, top, cell_width_px, cell_height_px, Colours::kEmpty);
    const std::span<const uint8_t> columns = store::GlyphColumns(font, static_cast<uint8_t>(code));
    // Columns beyond the cell are dropped so that they do not run into the next one. A glyph
    // without columns leaves its cell empty.
    const int shown = std::min(static_cast<int>(columns.size()), layout.cell_columns);
    for (int column = 0; column < shown; ++column) {
      const uint8_t bits = columns[static_cast<size_t>(column)];
      for (int row = 0; row < 8; ++row) {
        // Bit 0 is the top row, so a column byte of 0x81 inks the first and last squares.
        const bool set = (bits >> row) & 1;
        canvas.Fill(left + column * kScale, top + row * kScale, kScale, kScale,
                    set ? Colours::kInk : Colours::kGlyphBand);
      }
    }
  }
  return canvas.Take();
}

void WriteFontSheetPng(const std::filesystem::path& png, const store::FontFields& font) {
  if (!platform::WritePng(png, RenderFontSheet(font))) {
    throw ToolError(png.string() + ": cannot be written");
  }
}

}  // namespace lectern::tools
