// The screen variables that all text and picture output shares. Key state lives beside them in
// KeyState (screen/keyboard.h), the open windows in WindowStacks (screen/window_stack.h).
#pragma once

#include <cstdint>

namespace lectern::platform {
struct Machine;
}

namespace lectern::screen {

struct ScreenState {
  bool GraphicsActive = false;
  uint8_t ScreenColumns = 80;
  uint8_t BitsPerPixel = 2;
  uint8_t PixelsPerByte = 4;
  uint16_t TextVideoSegment = 0xB800;
  uint8_t CurrentFont = 0;
  uint16_t CharSpacing = 0;
  // The adapter font's row height until an own font is selected.
  uint16_t LineHeight = 8;
  uint16_t InkColour = 15;
  uint16_t PaperColour = 0;
  bool OpaqueText = false;
  uint8_t FixedGlyphWidth = 0;
  bool FontsPresent = false;
};

// Own fonts are drawn only in graphics mode with a font slot selected. No font slot can be
// selected until font loading exists, so text always takes the adapter form for now.
inline bool OwnFontActive(const ScreenState& s) {
  return s.GraphicsActive && s.CurrentFont >= 1 && s.CurrentFont <= 4;
}

}  // namespace lectern::screen
