// Drawing any bitmap at any position into any picture window in any mode: nothing is read or
// written outside a buffer, nothing changes outside the window but the zero row beside it, and an
// XOR drawing done twice leaves the screen as it was.
//
// Input: byte 0 the graphics mode (mod 5), byte 1 the drawing mode, byte 2 how much background
// there is (none, part of a screen, a whole screen) and whether the window is written straight
// into the picture state instead of through SetImgView, then left, top, right, bottom, x and y as
// 16-bit little-endian values; the rest is the picture, and also the mask.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pictures/picture_drawing.h"
#include "platform/graphics.h"

namespace {

constexpr size_t kControlBytes = 15;

int16_t Int16At(const uint8_t* data, size_t offset) {
  return static_cast<int16_t>(data[offset] | (data[offset + 1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lectern;
  if (size < kControlBytes) return 0;
  const int graphics_mode = data[0] % 5;
  const uint8_t mode = data[1];
  const int background = data[2] % 3;
  const bool raw_window = (data[2] & 0x80) != 0;
  const int16_t left = Int16At(data, 3), top = Int16At(data, 5);
  const int16_t right = Int16At(data, 7), bottom = Int16At(data, 9);
  const int16_t x = Int16At(data, 11), y = Int16At(data, 13);
  // The picture in a buffer of exactly its size, so that a read past it is caught.
  const std::vector<uint8_t> picture(data + kControlBytes, data + size);

  platform::Graphics graphics;
  graphics.InitGraph(graphics_mode);
  for (size_t i = 0; i < graphics.frame().size(); ++i) {
    graphics.frame()[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  }
  const auto state = std::make_unique<pictures::PictureState>();
  const auto buffers = std::make_unique<pictures::ImgDrawBuffers>();
  if (background == 1) state->BackScr.assign(size * 3 % pictures::kPictureBufferBytes, 0x5A);
  if (background == 2) {
    state->BackScr.assign(pictures::kPictureBufferBytes, 0);
    graphics.GetImage(0, 0, graphics.GetMaxX(), graphics.GetMaxY(), state->BackScr);
  }
  std::copy_n(picture.begin(), std::min(picture.size(), state->MaskBuf.size()),
              state->MaskBuf.begin());
  if (raw_window) {
    // A window that need not match the viewport or even the screen.
    state->view = {left, top, right, bottom};
  } else {
    pictures::SetImgView(graphics, state->view, left, top, right, bottom, false);
  }

  std::array<uint8_t, platform::kFrameBufferBytes> before{};
  std::copy(graphics.frame().begin(), graphics.frame().end(), before.begin());
  pictures::ShowImg(graphics, *state, *buffers, x, y, picture, mode);

  if (!raw_window) {
    // Only the window, and the row above and below it for the zero row, may change.
    const pictures::ImgView& v = state->view;
    for (int sy = 0; sy <= graphics.GetMaxY(); ++sy) {
      for (int sx = 0; sx <= graphics.GetMaxX(); ++sx) {
        const bool may_change =
            sx >= v.left && sx <= v.left + v.max_x && sy >= v.top - 1 && sy <= v.top + v.max_y + 1;
        if (may_change) continue;
        const int bpp = graphics.BitsPerPixel();
        const size_t at = static_cast<size_t>(sy) * platform::kRowBytes + sx * bpp / 8;
        const int shift = 8 - bpp - sx * bpp % 8;
        const int mask = ((1 << bpp) - 1) << shift;
        if ((graphics.frame()[at] & mask) != (before[at] & mask)) __builtin_trap();
      }
    }
  }
  if (mode == 1) {
    pictures::ShowImg(graphics, *state, *buffers, x, y, picture, mode);
    if (!std::equal(before.begin(), before.end(), graphics.frame().begin())) __builtin_trap();
  }
  return 0;
}
