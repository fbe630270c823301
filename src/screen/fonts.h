// The widths of characters in the font that text is drawn in: the adapter's 8 x 8 cells, or one
// of the lesson's own proportional fonts once one is selected.
#pragma once

#include <cstdint>

#include "screen/screen_state.h"

namespace lectern::screen {

// Width in pixels of a character of the current font; 8 for the adapter font.
int16_t CharWidth(const ScreenState& s, uint8_t ch);

}  // namespace lectern::screen
