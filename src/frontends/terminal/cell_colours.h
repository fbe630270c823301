// The sixteen colours of the PC's text attributes and of the CGA picture, in what a terminal can
// show. A terminal with direct colour shows them exactly; one with 256 colours gets the nearest
// of its fixed colour cube and grey ramp (its first 16 are left alone: users give them colours
// of their own themes); one with 16 gets the PC's colours by their place in the ANSI order, which
// is what those 16 stand for; one with 8 gets the dark colours, the bright ones as bold
// foregrounds, as the Linux console and old terminals show bold.
#pragma once

#include <cstdint>

#include "platform/render.h"

namespace lectern::frontends::terminal {

enum class ColourDepth : uint8_t { None, Colours8, Colours16, Colours256, Direct };

// How many colours a terminal offers, from what its terminfo entry says.
ColourDepth DepthFor(int colours);

struct TerminalColours {
  // The terminal's colour numbers; under Direct, 0xRRGGBB.
  int foreground = 0;
  int background = 0;
  // 8 colours only: the bright foreground shown as bold.
  bool bold = false;
};

// The terminal's colours for a PC foreground (0 to 15) on a PC background (0 to 15).
TerminalColours ColoursFor(uint8_t foreground, uint8_t background, ColourDepth depth);

// The colour number in the xterm 256-colour palette (16 to 255) nearest to a colour.
int Nearest256(platform::Rgb colour);

// The PC colour (0 to 15) of a rendered pixel; the nearest one for a colour the PC lacks.
uint8_t CgaIndexOf(platform::Rgb colour);

}  // namespace lectern::frontends::terminal
