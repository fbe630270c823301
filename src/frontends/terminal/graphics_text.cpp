/*
 * Finds the characters on the graphics screen and gives each a rectangle of terminal cells and two
 * PC colours. The codes are read from the emulated graphics state but the colours from the
 * rendered image, so both must show the same screen.
 */
#include "frontends/terminal/graphics_text.h"

#include <optional>

#include "frontends/terminal/cell_colours.h"
#include "platform/adapter_font.h"
#include "platform/cp437.h"
#include "platform/text_dump.h"

namespace lectern::frontends::terminal {
namespace {

constexpr int kCellPx = 8;

uint8_t ColourAt(const platform::RgbImage& image, int x, int y) {
  const size_t at = (size_t(y) * image.width_px + x) * 3;
  return CgaIndexOf({image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]});
}

}  // namespace

std::vector<GlyphPlace> GlyphPlaces(const platform::Machine& pc, const platform::RgbImage& image,
                                    int columns, int rows) {
  std::vector<GlyphPlace> places;
  const int grid_columns = (pc.graphics.GetMaxX() + 1) / kCellPx;
  const int grid_rows = platform::kTextRows;
  // At least one terminal cell per grid cell keeps every place non-empty; a positive grid width
  // also keeps the divisions below from dividing by zero.
  if (columns < grid_columns || rows < grid_rows || grid_columns <= 0) return places;
  // ColourAt checks no bounds, so the image must cover the whole grid.
  if (image.width_px < grid_columns * kCellPx || image.height_px < grid_rows * kCellPx) {
    return places;
  }
  for (int row = 0; row < grid_rows; ++row) {
    for (int column = 0; column < grid_columns; ++column) {
      const std::optional<platform::GraphicsCell> cell =
          platform::ReadGraphicsCell(pc.graphics, column, row);
      if (!cell || cell->code == ' ') continue;
      GlyphPlace place;
      // Neighbours share an edge, so rounding leaves no gap or overlap: with 100 columns for 80,
      // column 3 covers 3 and 4, and column 4 starts at 5.
      place.left = column * columns / grid_columns;
      place.right = (column + 1) * columns / grid_columns;
      place.top = row * rows / grid_rows;
      place.bottom = (row + 1) * rows / grid_rows;
      place.glyph = platform::Cp437ToUnicode(cell->code);
      place.code = cell->code;
      place.fills =
          (cell->code >= 0xB0 && cell->code <= 0xB2) || (cell->code >= 0xDB && cell->code <= 0xDF);
      // The colours as the picture shows them: a lit pixel of the glyph and an unlit one.
      const std::span<const uint8_t, 8> glyph = platform::AdapterGlyph(cell->code);
      std::optional<uint8_t> ink;
      std::optional<uint8_t> paper;
      for (int dy = 0; dy < kCellPx; ++dy) {
        for (int dx = 0; dx < kCellPx; ++dx) {
          // The top bit is the leftmost pixel.
          const bool lit = (glyph[dy] & (0x80 >> dx)) != 0;
          std::optional<uint8_t>& colour = lit ? ink : paper;
          if (!colour) colour = ColourAt(image, column * kCellPx + dx, row * kCellPx + dy);
        }
      }
      // A glyph with all pixels lit yields no paper, one with none lit no ink.
      place.foreground = ink.value_or(15);
      place.background = paper.value_or(0);
      places.push_back(place);
    }
  }
  return places;
}

}  // namespace lectern::frontends::terminal
