// What the picture subsystem keeps for a run: the buffers pictures are unpacked into, the
// background screen, the picture library, the remembered picture window and where the last
// picture went.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pictures/image_library.h"
#include "pictures/img_file.h"

namespace lectern::pictures {

// The picture window that drawing is confined to, in screen pixels: its left and top edges and
// its largest x and y in window coordinates (right - left, bottom - top).
struct ImgView {
  int16_t left = 0;
  int16_t top = 0;
  int16_t max_x = 0;
  int16_t max_y = 0;
};

// The fixed working storage of ShowImg, so that no drawing reserves memory: the picture combined
// with the background (transparent mode only; the caller's picture is never changed) and the
// picture cut to the window. Part of the picture state.
struct ImgDrawBuffers {
  std::array<uint8_t, kPictureBufferBytes> combined{};
  std::array<uint8_t, kPictureBufferBytes> cut{};
};

struct PictureState {
  // The picture to draw, and the mask of a transparent one; unpacked pictures land at the start
  // and the bytes after them keep what they held.
  std::array<uint8_t, kPictureBufferBytes> ImgBuf{};
  std::array<uint8_t, kPictureBufferBytes> MaskBuf{};
  // The background screen that transparent pictures are drawn over: a whole-screen bitmap,
  // reserved at start-up out of the machine's heap (empty until then).
  std::vector<uint8_t> BackScr;
  // The lesson's picture library, in file order.
  std::vector<ILBEntryFields> library;
  ImgView view;
  ImgDrawBuffers draw_buffers;
  // Where the last picture was drawn, read by the counter operations X and Y.
  int16_t LastImgX = 0;
  int16_t LastImgY = 0;
};

}  // namespace lectern::pictures
