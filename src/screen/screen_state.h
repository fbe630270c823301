// The screen variables that all text and picture output shares. Key state lives beside them in
// KeyState (screen/keyboard.h), the open windows in WindowStacks (screen/window_stack.h).
#pragma once

#include <array>
#include <cstdint>

#include "store/font_record.h"

namespace lectern::platform {
struct Machine;
}

namespace lectern::screen {

struct ScreenState {
  bool GraphicsActive = false;
  uint8_t ScreenColumns = 80;
  uint8_t BitsPerPixel = 2;
  uint8_t PixelsPerByte = 4;
  uint8_t CurrentFont = 0;
  uint16_t CharSpacing = 0;
  // The adapter font's row height until an own font is selected.
  uint16_t LineHeight = 8;
  uint16_t InkColour = 15;
  uint16_t PaperColour = 0;
  bool OpaqueText = false;
  uint8_t FixedGlyphWidth = 0;
  bool FontsPresent = false;
  // The FONTS record of CurrentFont while it is an own font, copied from the font table by
  // SelectFont: every text operation measures and draws with it, so the selection carries its
  // glyphs instead of every text operation taking the table as well.
  std::array<uint8_t, store::kFontRecordBytes> current_font_record{};
};

// Own fonts are drawn only in graphics mode with a font slot selected; everything else is the
// adapter's character set through the console.
inline bool OwnFontActive(const ScreenState& s) {
  return s.GraphicsActive && s.CurrentFont >= 1 && s.CurrentFont <= 4;
}

}  // namespace lectern::screen
