// The shared second half of every font import: glyphs drawn in the source font's cell, already
// mapped to code page 437, are trimmed, placed in the 8 glyph rows, fitted into 1801 columns and
// made into a FONTS record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/font_record.h"
#include "tools/fonts/font_convert.h"

namespace lectern::tools {

// One character as the source font draws it. Pixel (x, y) of the bitmap lies x + left_px
// pixels right of the pen and y + top_row rows below the top of the cell.
struct CellGlyph {
  int advance_px = 0;
  int left_px = 0;
  int top_row = 0;
  int width_px = 0;
  int height_px = 0;
  std::vector<uint8_t> pixels;  // width_px * height_px values, 0 or 1, rows top first
  // The Unicode character the source font gave, for messages.
  char32_t unicode = 0;

  bool Pixel(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width_px) +
                  static_cast<size_t>(x)] != 0;
  }
};

struct CellFont {
  int cell_height_px = 0;
  int default_advance_px = 0;                          // for a space when the font has none
  std::array<std::optional<CellGlyph>, 256> glyphs{};  // by code page 437 byte
};

// Throws ToolError ("PATH: ...") for glyphs taller than 8 rows, a space without width, a font
// with no characters of code page 437 or a bad name. Characters left out for want of columns
// are told to options.warn (or stderr).
store::FontFields LayOutFont(const CellFont& font, const FontImportOptions& options,
                             const std::string& path);

// The order in which characters are kept when the columns run out (1 to 255, first kept first).
std::vector<uint8_t> KeepOrder();

}  // namespace lectern::tools
