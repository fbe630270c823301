// The single-line frame drawn around a window, in the box characters of the adapter's code page.
#pragma once

#include <cstdint>

#include "screen/screen_state.h"

namespace lectern::screen {

struct FrameCharSet {
  char vertical;
  char horizontal;
  char bottom_left;
  char bottom_right;
  char top_left;
  char top_right;
};

// │ ─ └ ┘ ┌ ┐ as code page 437 bytes.
inline constexpr FrameCharSet FrameChars{static_cast<char>(0xB3), static_cast<char>(0xC4),
                                         static_cast<char>(0xC0), static_cast<char>(0xD9),
                                         static_cast<char>(0xDA), static_cast<char>(0xBF)};

// Style 1 frames the border cells of the rectangle (text cells from 1, inclusive) in the current
// colours and font; every other style draws nothing.
void DrawFrame(ScreenState& s, platform::Machine& pc, int16_t x1, int16_t y1, int16_t x2,
               int16_t y2, int16_t style);

}  // namespace lectern::screen
