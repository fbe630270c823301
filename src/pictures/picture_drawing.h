// Drawing pictures into the picture window. The window is a viewport without clipping, so
// ShowImg cuts a picture to the window itself, pixel for pixel, before the platform's PutImage
// draws it; it also lays transparent pictures over the stored background screen through a mask.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "pictures/img_file.h"
#include "pictures/picture_state.h"
#include "platform/graphics.h"
#include "store/coded_fields.h"

namespace lectern::pictures {

// The drawing modes of a picture entry: the five raster operations of PutImage, and a
// transparent mode that combines the picture with the background screen through MaskBuf and
// then copies it.
using ImgMode = store::PictureMode;

// Makes the rectangle (screen pixels, inclusive) the viewport and remembers it in view for
// ShowImg's cutting.
void SetImgView(platform::Graphics& graphics, ImgView& view, int16_t left, int16_t top,
                int16_t right, int16_t bottom, bool clip);

// Draws `picture` (a bitmap: width - 1, height - 1, rows) at (x, y) relative to the picture
// window's top-left corner, cut to the window. `mode` is an ImgMode value; values above 5 go to
// PutImage as they are. Reads the window, MaskBuf and BackScr from `state`, never changes them,
// and reads only the first kPictureBufferBytes of `picture`.
void ShowImg(platform::Graphics& graphics, const PictureState& state, ImgDrawBuffers& buffers,
             int16_t x, int16_t y, std::span<const uint8_t> picture, uint8_t mode);

}  // namespace lectern::pictures
