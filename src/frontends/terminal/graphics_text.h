// Where the graphics screen shows text. Lessons write much of their text in the adapter's 8 x 8
// characters even in graphics mode; scaled down into block characters those would be unreadable,
// so the terminal shows each such cell of the console grid as the character itself.
#pragma once

#include <vector>

#include "platform/machine.h"
#include "platform/render.h"

namespace lectern::frontends::terminal {

// A cell of the console grid that holds a character, placed in a picture of terminal cells: it
// covers columns left to right - 1 and rows top to bottom - 1.
struct GlyphPlace {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  char32_t glyph = U' ';
  uint8_t code = ' ';      // the glyph's code page 437 byte
  uint8_t foreground = 0;  // PC colours, 0 to 15, as `image` shows them
  uint8_t background = 0;
  // Blocks and shades fill their whole place, so that a bar stays one bar at any size; any other
  // character stands in its place's first cell.
  bool fills = false;
};

// The characters of the graphics screen of `pc` (rendered as `image`) in a picture of `columns` x
// `rows` terminal cells; none when the picture has fewer cells than the console grid.
std::vector<GlyphPlace> GlyphPlaces(const platform::Machine& pc, const platform::RgbImage& image,
                                    int columns, int rows);

}  // namespace lectern::frontends::terminal
