// The screen variables that all text and picture output shares, and the screen set-up: text
// screen at start, graphics modes, the text area, erasing.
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
  uint8_t KeyChar = 0;
  uint8_t KeyCode = 0;
  uint8_t PrevKeyChar = 0;
  bool InsertMode = true;
};

// Own fonts are drawn only in graphics mode with a font slot selected. No font slot can be
// selected until font loading exists, so text always takes the adapter form for now.
inline bool OwnFontActive(const ScreenState& s) {
  return s.GraphicsActive && s.CurrentFont >= 1 && s.CurrentFont <= 4;
}

// Width in pixels of a character of the current font; 8 for the adapter font.
int16_t CharWidth(const ScreenState& s, uint8_t ch);

void SetupTextScreen(ScreenState& s, platform::Machine& pc);
void SetCursorShape(platform::Machine& pc, uint8_t n);
void RestoreCursor(platform::Machine& pc);
// `init` true at start-up: the console moves to the BIOS character service and graphics is set
// up; false for a frame's mode change, which switches only when the mode differs.
void SetGraphicsMode(ScreenState& s, platform::Machine& pc, bool init, int16_t mode);
void ResetTextArea(const ScreenState& s, platform::Machine& pc);
void EraseScreen(const ScreenState& s, platform::Machine& pc);

}  // namespace lectern::screen
