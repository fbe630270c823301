#include "frontends/terminal/block_picture.h"

#include <algorithm>
#include <array>

#include "frontends/terminal/cell_colours.h"

namespace lectern::frontends::terminal {
namespace {

struct SubCells {
  int across;
  int down;
};

SubCells SubCellsOf(BlockShape shape) {
  switch (shape) {
    case BlockShape::Half:
      return {1, 2};
    case BlockShape::Quad:
      return {2, 2};
    case BlockShape::Sextant:
      return {2, 3};
  }
  return {1, 2};
}

// The colour most of the box's pixels have (the lower number among equals).
uint8_t MostOf(const std::vector<uint8_t>& indices, int width_px, int x0, int x1, int y0, int y1) {
  std::array<int, 16> counts{};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) ++counts[indices[size_t(y) * width_px + x]];
  }
  return static_cast<uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

}  // namespace

void FitPicture(int columns, int rows, int& picture_columns, int& picture_rows) {
  // Whole multiples of the text screen's 80 x 25 cells: a lesson that goes from one screen to the
  // other keeps its place and size in the terminal, and each cell of the console grid covers
  // whole terminal cells, where its character can be shown.
  const int scale = std::max(std::min(columns / kGridColumns, rows / kGridRows), 0);
  picture_columns = scale * kGridColumns;
  picture_rows = scale * kGridRows;
}

char32_t BlockGlyph(BlockShape shape, unsigned mask) {
  switch (shape) {
    case BlockShape::Half:
      switch (mask & 3) {
        case 1:
          return U'\u2580';  // upper half
        case 2:
          return U'\u2584';  // lower half
        case 3:
          return U'\u2588';
        default:
          return U' ';
      }
    case BlockShape::Quad: {
      static constexpr std::array<char32_t, 16> kQuadrants = {
          U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
          U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
      return kQuadrants[mask & 15];
    }
    case BlockShape::Sextant: {
      mask &= 63;
      // The sextant block numbers the 62 patterns that other blocks do not already have: not the
      // empty and full cells, nor the left and right halves.
      if (mask == 0) return U' ';
      if (mask == 63) return U'\u2588';
      if (mask == 21) return U'\u258C';
      if (mask == 42) return U'\u2590';
      return static_cast<char32_t>(0x1FB00 + mask - 1 - (mask > 21 ? 1 : 0) - (mask > 42 ? 1 : 0));
    }
  }
  return U' ';
}

BlockPicture DrawInBlocks(const platform::RgbImage& image, BlockShape shape, int columns,
                          int rows) {
  BlockPicture picture;
  picture.columns = std::max(columns, 0);
  picture.rows = std::max(rows, 0);
  picture.cells.resize(size_t(picture.columns) * picture.rows);
  if (picture.cells.empty() || image.width_px <= 0 || image.height_px <= 0) return picture;

  std::vector<uint8_t> indices(size_t(image.width_px) * image.height_px);
  for (size_t i = 0; i < indices.size(); ++i) {
    indices[i] = CgaIndexOf({image.rgb[i * 3], image.rgb[i * 3 + 1], image.rgb[i * 3 + 2]});
  }
  const SubCells sub = SubCellsOf(shape);
  const int across = picture.columns * sub.across;
  const int down = picture.rows * sub.down;
  // Each sampled pixel covers a box of the picture; a picture smaller than the sampling repeats
  // its pixels.
  const auto edge = [](int i, int count, int size) { return int(int64_t{i} * size / count); };
  std::vector<uint8_t> samples(size_t(across) * down);
  for (int sy = 0; sy < down; ++sy) {
    const int y0 = edge(sy, down, image.height_px);
    const int y1 = std::max(edge(sy + 1, down, image.height_px), y0 + 1);
    for (int sx = 0; sx < across; ++sx) {
      const int x0 = edge(sx, across, image.width_px);
      const int x1 = std::max(edge(sx + 1, across, image.width_px), x0 + 1);
      samples[size_t(sy) * across + sx] = MostOf(indices, image.width_px, x0, x1, y0, y1);
    }
  }

  const auto& cga = platform::CgaColours();
  for (int row = 0; row < picture.rows; ++row) {
    for (int column = 0; column < picture.columns; ++column) {
      std::array<uint8_t, 6> parts{};
      std::array<int, 16> counts{};
      const int n = sub.across * sub.down;
      for (int i = 0; i < n; ++i) {
        const int sx = column * sub.across + i % sub.across;
        const int sy = row * sub.down + i / sub.across;
        parts[i] = samples[size_t(sy) * across + sx];
        ++counts[parts[i]];
      }
      // The commonest colour is the background, the next the foreground; any third colour
      // goes to whichever of the two is nearer.
      const auto background =
          static_cast<uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
      counts[background] = -1;
      const auto foreground =
          static_cast<uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
      BlockCell cell{U' ', background, background};
      if (counts[foreground] > 0) {
        unsigned mask = 0;
        for (int i = 0; i < n; ++i) {
          bool is_foreground = parts[i] == foreground;
          if (parts[i] != foreground && parts[i] != background) {
            const platform::Rgb c = cga[parts[i]];
            const auto distance = [&c](platform::Rgb o) {
              return (c.r - o.r) * (c.r - o.r) + (c.g - o.g) * (c.g - o.g) +
                     (c.b - o.b) * (c.b - o.b);
            };
            is_foreground = distance(cga[foreground]) < distance(cga[background]);
          }
          if (is_foreground) mask |= 1U << i;
        }
        cell = BlockCell{BlockGlyph(shape, mask), foreground, background};
      }
      picture.cells[size_t(row) * picture.columns + column] = cell;
    }
  }
  return picture;
}

}  // namespace lectern::frontends::terminal
