// The graphics screen drawn with block characters: each terminal cell shows a few of the
// picture's pixels in two colours, as a half block (two pixels one above the other), a quadrant
// (two by two) or a sextant (two by three, characters that fewer fonts have). The picture is
// sampled down to fit the terminal with the screen's 4:3 shape, taking a terminal cell to be
// twice as high as it is wide; each sampled pixel takes the colour most of its area has, so the
// picture keeps the CGA's own colours.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render.h"

namespace lectern::frontends::terminal {

enum class BlockShape : uint8_t { Half, Quad, Sextant };

struct BlockCell {
  char32_t glyph = U' ';  // the foreground's part of the cell; a space is all background
  uint8_t foreground = 0;  // PC colours, 0 to 15
  uint8_t background = 0;
  bool operator==(const BlockCell&) const = default;
};

struct BlockPicture {
  int columns = 0;
  int rows = 0;
  std::vector<BlockCell> cells;  // rows top first
};

// The largest size in cells with the 4:3 shape that fits `columns` x `rows`.
void FitPicture(int columns, int rows, int& picture_columns, int& picture_rows);

// The picture in `columns` x `rows` cells of `shape`.
BlockPicture DrawInBlocks(const platform::RgbImage& image, BlockShape shape, int columns, int rows);

// The character that shows the sub-cells set in `mask` (bit 0 the top left, then left to right
// and top to bottom) in the foreground.
char32_t BlockGlyph(BlockShape shape, unsigned mask);

}  // namespace lectern::frontends::terminal
