#include "pictures/picture_drawing.h"

#include <algorithm>
#include <cstddef>

namespace lectern::pictures {

namespace {

// Positions and sizes are widened before any arithmetic: a 16-bit position plus a width of up to
// 65536 pixels must neither overflow nor wrap back into the window.
using Wide = int64_t;

constexpr Wide kHeader = static_cast<Wide>(kBitmapHeaderBytes);

Wide RowBytes(Wide width_px, int pixels_per_byte) {
  return (width_px + pixels_per_byte - 1) / pixels_per_byte;
}

Wide ReadWord(std::span<const uint8_t> bitmap, size_t offset) {
  return Wide{bitmap[offset]} | (Wide{bitmap[offset + 1]} << 8);
}

void WriteWord(std::span<uint8_t> bitmap, size_t offset, Wide value) {
  bitmap[offset] = static_cast<uint8_t>(value & 0xFF);
  bitmap[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

Wide FloorDiv(Wide value, Wide divisor) {
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The transparent combination: every picture byte becomes (background AND NOT mask) OR picture,
// with the background taken from BackScr in whole bytes from the byte column of the picture's
// left edge (so it is shifted when that edge is not on a byte boundary).
//
// Background that would come from outside the screen, from left of it, right of it (the byte
// columns past 80 would run into the next row), above or below it, or from a BackScr that is not
// reserved yet or too short, reads as colour 0: nothing of it is ever on the screen except where a
// byte straddles the left edge, and there colour 0 is what the screen's surroundings are. The
// column is rounded down for a position left of the screen, so that the shift is the same on
// both sides of it.
void CombineWithBackground(std::span<const uint8_t> picture, const PictureState& state,
                           Wide screen_x, Wide screen_y, Wide row_bytes, Wide rows,
                           int pixels_per_byte, std::span<uint8_t> combined) {
  std::copy(picture.begin(), picture.end(), combined.begin());
  const std::span<const uint8_t> back(state.BackScr);
  const Wide first_column = FloorDiv(screen_x, pixels_per_byte);
  const Wide first_k = std::max<Wide>(0, -first_column);
  for (Wide i = 0; i < rows; ++i) {
    const Wide screen_row = screen_y + i;
    if (screen_row < 0 || screen_row >= platform::kScreenRows) continue;
    const Wide back_row = kHeader + screen_row * platform::kRowBytes;
    const Wide back_columns =
        std::clamp<Wide>(static_cast<Wide>(back.size()) - back_row, 0, platform::kRowBytes);
    const Wide end_k = std::min(row_bytes, back_columns - first_column);
    const Wide at = kHeader + i * row_bytes;
    for (Wide k = first_k; k < end_k; ++k) {
      const auto offset = static_cast<size_t>(at + k);
      const uint8_t background = back[static_cast<size_t>(back_row + first_column + k)];
      combined[offset] =
          static_cast<uint8_t>(combined[offset] | (background & ~state.MaskBuf[offset]));
    }
  }
}

// Where a picture lies against its window, in pixels, and its rows' length in bytes.
struct Placement {
  Wide x = 0;  // relative to the window
  Wide y = 0;
  Wide width = 0;
  Wide height = 0;  // the rows that lie wholly in the picture's buffer
  Wide row_bytes = 0;
  Wide window_width = 0;
  Wide window_height = 0;
};

// Draws the part of a picture that lies in its window, which it overlaps: whole rows above and
// below the window are dropped, the pixels left of it shifted out of every row, and those right
// of it cleared, into `cut`, which PutImage then draws.
void PutCutImage(platform::Graphics& graphics, std::span<const uint8_t> drawn, const Placement& at,
                 std::span<uint8_t> cut, uint8_t mode) {
  const int bpp = graphics.BitsPerPixel();
  const int ppb = graphics.PixelsPerByte();
  const Wide x = at.x;
  const Wide y = at.y;
  const Wide width = at.width;
  const Wide height = at.height;
  const Wide row_bytes = at.row_bytes;
  const Wide window_width = at.window_width;
  const Wide window_height = at.window_height;
  // Top and bottom: whole rows are dropped.
  const Wide first_row = y < 0 ? -Wide{y} : 0;
  const Wide cut_y = Wide{y} + first_row;
  const Wide cut_height = std::min(height - first_row, window_height - cut_y);
  // Left: `dropped` pixels go, and every row moves towards its start by their bits.
  const Wide dropped = x < 0 ? -Wide{x} : 0;
  const Wide cut_x = Wide{x} + dropped;
  const bool right_cut = cut_x + (width - dropped) > window_width;
  const Wide cut_width = right_cut ? window_width - cut_x : width - dropped;
  const Wide cut_row_bytes = RowBytes(cut_width, ppb);

  // A single row left on the window's top or bottom line is drawn as two rows, with a row of
  // zeros below it (top line) or above it (bottom line). The zero row may lie outside the window
  // and even outside the screen, where PutImage leaves it out. The room test only fails for a
  // window far wider than any screen, which then gets its single row alone.
  const bool zero_row = cut_height == 1 && (cut_y == 0 || cut_y == window_height - 1) &&
                        kHeader + 2 * cut_row_bytes <= static_cast<Wide>(cut.size());
  const Wide zero_above = zero_row && cut_y != 0 ? 1 : 0;
  const Wide cut_rows = zero_row ? 2 : cut_height;
  if (zero_row) {
    std::fill_n(cut.begin() + kHeader + (1 - zero_above) * cut_row_bytes, cut_row_bytes,
                uint8_t{0});
  }

  const Wide shift_bits = dropped * bpp;
  const Wide s = shift_bits / 8;
  const int r = static_cast<int>(shift_bits % 8);
  // The right cut clears the bits after the last kept pixel, so the cut-off pixels are not drawn.
  const int k = 8 - static_cast<int>(cut_width % ppb) * bpp;
  const auto last_mask = static_cast<uint8_t>(right_cut && k != 8 ? (0xFF << k) & 0xFF : 0xFF);
  // Every read below stays inside its source row: s + cut_row_bytes never exceeds row_bytes, and
  // the second byte of a shifted pair is taken only while it lies in the row. The kept rows lie
  // in the picture (height counts only those), and the cut rows are never longer, so they fit.
  for (Wide i = 0; i < cut_height; ++i) {
    const uint8_t* from = drawn.data() + kHeader + (first_row + i) * row_bytes;
    uint8_t* to = cut.data() + kHeader + (zero_above + i) * cut_row_bytes;
    if (r == 0) {
      std::copy_n(from + s, cut_row_bytes, to);
    } else {
      // Every byte but the last takes its second half from the next source byte, which is in the
      // row; the last one only when that byte is still in it.
      const Wide last = cut_row_bytes - 1;
      for (Wide j = 0; j < last; ++j) {
        to[j] = static_cast<uint8_t>((from[s + j] << r) | (from[s + j + 1] >> (8 - r)));
      }
      uint8_t value = static_cast<uint8_t>(from[s + last] << r);
      if (s + last + 1 < row_bytes) {
        value = static_cast<uint8_t>(value | (from[s + last + 1] >> (8 - r)));
      }
      to[last] = value;
    }
    to[cut_row_bytes - 1] &= last_mask;
  }

  WriteWord(cut, 0, cut_width - 1);
  WriteWord(cut, 2, cut_rows - 1);
  graphics.PutImage(static_cast<int>(cut_x), static_cast<int>(cut_y - zero_above),
                    cut.first(static_cast<size_t>(kHeader + cut_rows * cut_row_bytes)), mode);
}

}  // namespace

void SetImgView(platform::Graphics& graphics, ImgView& view, int16_t left, int16_t top,
                int16_t right, int16_t bottom, bool clip) {
  // The viewport refuses a rectangle that is reversed or reaches off the screen and stays where
  // it was, which would leave the cuts following one window and the drawing origin another. So
  // the corners are put in order and brought onto the screen first: a window drawn a little past
  // the screen's edge shows what of it the screen has.
  const auto on_screen = [](int16_t a, int16_t max) {
    return static_cast<int16_t>(std::clamp<int16_t>(a, 0, max));
  };
  const int16_t x1 = on_screen(std::min(left, right), graphics.GetMaxX());
  const int16_t x2 = on_screen(std::max(left, right), graphics.GetMaxX());
  const int16_t y1 = on_screen(std::min(top, bottom), graphics.GetMaxY());
  const int16_t y2 = on_screen(std::max(top, bottom), graphics.GetMaxY());
  graphics.SetViewPort(x1, y1, x2, y2, clip);
  view = {x1, y1, static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1)};
}

void ShowImg(platform::Graphics& graphics, const PictureState& state, ImgDrawBuffers& buffers,
             int16_t x, int16_t y, std::span<const uint8_t> picture, uint8_t mode) {
  // Only a buffer's worth of the picture is ever read, whatever span the caller hands over.
  const std::span<const uint8_t> source =
      picture.first(std::min(picture.size(), kPictureBufferBytes));
  if (source.size() < kBitmapHeaderBytes) return;
  const int ppb = graphics.PixelsPerByte();
  const Wide width = ReadWord(source, 0) + 1;
  const Wide row_bytes = RowBytes(width, ppb);
  // A header may claim more rows than the buffer holds: the picture is as tall as the rows that
  // lie wholly in it, as PutImage draws it. A row wider than the buffer leaves no row at all.
  const Wide height =
      std::min(ReadWord(source, 2) + 1, (static_cast<Wide>(source.size()) - kHeader) / row_bytes);
  const Wide window_width = Wide{state.view.max_x} + 1;
  const Wide window_height = Wide{state.view.max_y} + 1;
  if (height <= 0 || window_width <= 0 || window_height <= 0) return;
  // Wholly outside the window: nothing to draw, and nothing to combine either.
  if (x > window_width - 1 || y > window_height - 1 || x + width <= 0 || y + height <= 0) return;

  std::span<const uint8_t> drawn = source;
  if (mode == static_cast<uint8_t>(ImgMode::Transparent)) {
    CombineWithBackground(source, state, Wide{x} + state.view.left, Wide{y} + state.view.top,
                          row_bytes, height, ppb, buffers.combined);
    drawn = std::span<const uint8_t>(buffers.combined).first(source.size());
    mode = static_cast<uint8_t>(ImgMode::Copy);
  }

  if (x >= 0 && y >= 0 && x + width <= window_width && y + height <= window_height) {
    graphics.PutImage(x, y, drawn, mode);
    return;
  }

  PutCutImage(graphics, drawn,
              {.x = x,
               .y = y,
               .width = width,
               .height = height,
               .row_bytes = row_bytes,
               .window_width = window_width,
               .window_height = window_height},
              buffers.cut, mode);
}

}  // namespace lectern::pictures
