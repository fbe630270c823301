// The graphics screen drawn with block characters: each terminal cell shows a few of the
// picture's pixels in two colours, as a half block (two pixels one above the other), a quadrant
// (two by two) or a sextant (two by three, characters that fewer fonts have). The picture is
// sampled down to a whole multiple of the text screen's 80 x 25 cells that fits the terminal;
// each sampled pixel takes the colour most of its area has, so the picture keeps the CGA's own
// colours.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render.h"

namespace lectern::frontends::terminal {

enum class BlockShape : uint8_t { Half, Quad, Sextant };

struct BlockCell {
  char32_t glyph = U' ';   // the foreground's part of the cell; a space is all background
  uint8_t foreground = 0;  // PC colours, 0 to 15
  uint8_t background = 0;
  bool operator==(const BlockCell&) const = default;
};

struct BlockPicture {
  int columns = 0;
  int rows = 0;
  std::vector<BlockCell> cells;  // rows top first
};

inline constexpr int kGridColumns = 80;
inline constexpr int kGridRows = 25;

// The largest whole multiple of 80 x 25 cells that fits `columns` x `rows` (0 x 0 when not even
// one does).
void FitPicture(int columns, int rows, int& picture_columns, int& picture_rows);

// The picture in `columns` x `rows` cells of `shape`.
BlockPicture DrawInBlocks(const platform::RgbImage& image, BlockShape shape, int columns, int rows);

// The character that shows the sub-cells set in `mask` (bit 0 the top left, then left to right
// and top to bottom) in the foreground.
char32_t BlockGlyph(BlockShape shape, unsigned mask);

}  // namespace lectern::frontends::terminal
