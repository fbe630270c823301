// Text windows: the chain of TXW records a frame shows its text through. Each window is a
// rectangle of cells, what to do with the screen under it, colours, font and spacing, and a chain
// of TXT records holding its text.
#pragma once

#include <cstdint>

#include "screen/fonts.h"
#include "screen/messages.h"
#include "store/coded_fields.h"
#include "store/record_store.h"

namespace lectern::screen {

using store::WindowKind;

struct FontChoice {
  uint8_t font = 0;  // 0 to 4, or kKeepFont
  uint8_t spacing = 0;
  bool operator==(const FontChoice&) const = default;
};

// A TXW FontByte: bits 0 to 2 the font (5 to 7 keep the current one), bits 3 to 5 the spacing;
// 255 is font 0 with spacing 0.
FontChoice UnpackFontByte(uint8_t b);

// Selects the font and colours of the TXW record in the current-record buffer and, in graphics
// mode, fills the window's cells with its paper colour in the cell geometry of that font.
void ApplyTextStyle(const store::RecordStore& store, const FontTable& fonts,
                    const Display& display);

// Shows the text windows of the chain from `first`, each with its text, and returns whether the
// last one lasts for this frame only (TextWindowTemporary). A chain that links back to a window
// already shown, or past the end of the file, ends there; so does a text chain.
bool ShowTextWindows(store::RecordStore& store, const FontTable& fonts, const Display& display,
                     int16_t first);

}  // namespace lectern::screen
