#include "screen/screen_modes.h"

#include <cmath>

#include "platform/machine.h"
#include "screen/fonts.h"

namespace lectern::screen {

void SetupTextScreen(ScreenState& s, platform::Machine& pc) {
  // Which segment text memory lies at (B000h on a monochrome adapter) does not matter here: the
  // emulated PC has one text memory, whatever the BIOS video mode.
  // Text colours: white on black.
  pc.console.attribute = 0x0F;
  s.InkColour = 15;
  s.PaperColour = 0;
  SetCursorShape(pc, 0);
  s.CurrentFont = 0;
  s.ScreenColumns = 80;
  s.GraphicsActive = false;
  s.OpaqueText = false;
}

void SetCursorShape(platform::Machine& pc, uint8_t n) {
  uint16_t shape = pc.bios.cursor_shape;
  if (n >= 1 && n <= 8) {
    shape = static_cast<uint16_t>(((8 - n) << 8) | 7);
  } else {
    // Bit 5 of the start line hides the cursor; the shape itself is kept for later.
    shape |= 0x3000;
  }
  pc.bios.cursor_shape = shape;
}

void RestoreCursor(platform::Machine& pc) {
  SetCursorShape(pc, 2);
}

void SetGraphicsMode(ScreenState& s, platform::Machine& pc, ModeChange change, int16_t mode) {
  platform::Graphics& g = pc.graphics;
  if (change == ModeChange::StartUp) {
    pc.console.output = platform::ConsoleOutput::Bios;
    g.InitGraph(mode);
    s.GraphicsActive = true;
  } else if (!s.GraphicsActive) {
    // A run that stayed in text mode has no graphics to switch: the request is ignored and the
    // text screen stays as it is.
    return;
  } else if (g.GetGraphMode() != mode) {
    g.SetGraphMode(mode);
  }
  const double columns = static_cast<double>(g.GetMaxX()) / CharWidth(s, ' ');
  s.ScreenColumns = static_cast<uint8_t>(std::lround(columns));
  s.BitsPerPixel = static_cast<uint8_t>(g.ImageSize(0, 0, 8, 0) - g.ImageSize(0, 0, 0, 0));
  s.PixelsPerByte = static_cast<uint8_t>(8 / s.BitsPerPixel);
}

void ResetTextArea(const ScreenState& s, platform::Machine& pc) {
  if (s.GraphicsActive) {
    pc.graphics.SetViewPort(0, 0, pc.graphics.GetMaxX(), pc.graphics.GetMaxY(), false);
  }
}

void EraseScreen(const ScreenState& s, platform::Machine& pc) {
  if (s.GraphicsActive) {
    pc.graphics.ClearDevice();
  } else {
    platform::ConsoleClearScreen(pc);
  }
}

}  // namespace lectern::screen
