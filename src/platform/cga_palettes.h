// Which of the 16 CGA colours each pixel value shows in the graphics modes. Pixel 0 is the
// background colour (black unless a lesson sets another) in every mode.
#pragma once

#include <array>
#include <cstdint>

namespace lectern::platform {

// The colour of a lit pixel in the two-colour mode (640 x 200): white.
inline constexpr uint8_t kTwoColourInk = 15;

// The colours of pixels 1 to 3 in the four-colour modes (320 x 200); the palette is the mode
// number, 0 to 3.
inline constexpr std::array<std::array<uint8_t, 3>, 4> kFourColourPalettes = {{
    {10, 12, 14},
    {11, 13, 15},
    {2, 4, 6},
    {3, 5, 7},
}};

}  // namespace lectern::platform
