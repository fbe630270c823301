// The screen as 25 lines of text in UTF-8, for scripts and tests. In text mode each line is one
// row of the text video memory. In graphics mode each line holds the cells of the console grid:
// a cell whose 8 x 8 pixels are exactly an adapter glyph in one colour on 0 shows that
// character, a cell of all 0 a blank, any other cell '?'. Trailing blanks are removed; bytes 0
// and 32 are blanks, 1 to 31 and 127 their glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lectern::platform {

struct Machine;
class Graphics;

// What a cell of the console grid shows in graphics mode: an adapter character lit in one colour
// (the pixel value, 1 to 3 in modes 0 to 3, 1 in mode 4) on pixel 0; a cell with nothing lit is
// a blank, code 32 and colour 0. Nothing for anything else (a picture, two colours).
struct GraphicsCell {
  uint8_t code = ' ';
  uint8_t colour = 0;
};
std::optional<GraphicsCell> ReadGraphicsCell(const Graphics& graphics, int column, int row);

std::string TextDump(const Machine& pc);

}  // namespace lectern::platform
