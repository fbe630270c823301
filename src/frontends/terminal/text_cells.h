// A cell of the text screen as the terminal shows it: its character in Unicode and its colours.
#pragma once

#include <cstdint>

#include "platform/render.h"

namespace lectern::frontends::terminal {

struct TextCell {
  char32_t glyph = U' ';
  uint8_t foreground = 7;  // PC colours, 0 to 15
  uint8_t background = 0;  // 0 to 7: the attribute's bit 7 blinks
  bool operator==(const TextCell&) const = default;
};

// True for the box-drawing, shade and block characters, which a screen reader would only read
// out as noise.
bool IsLineCharacter(uint8_t code);

// The cell with character `code` and attribute `attribute` in a blink phase; for a screen reader,
// line characters become blanks.
TextCell CellFor(uint8_t code, uint8_t attribute, platform::BlinkPhase phase, bool screen_reader);

}  // namespace lectern::frontends::terminal
