/*
 * Turns PC colours into numbers for a terminal, and RGB pixels back into PC colours. DepthFor
 * sorts a colour count into a depth, and ColoursFor chooses by that depth between packed RGB, a
 * search of the 256-colour palette and reordered ANSI numbers. Both searches compare squared RGB
 * distances and keep the lowest index on a tie.
 */
#include "frontends/terminal/cell_colours.h"

#include <array>
#include <cstddef>
#include <limits>

namespace lectern::frontends::terminal {
namespace {

using platform::Rgb;

int DistanceSquared(Rgb a, Rgb b) {
  const int dr = int{a.r} - int{b.r};
  const int dg = int{a.g} - int{b.g};
  const int db = int{a.b} - int{b.b};
  return dr * dr + dg * dg + db * db;
}

// The fixed part of the xterm palette: a 6 x 6 x 6 cube from 16, a grey ramp from 232.
Rgb Palette256(int index) {
  if (index >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return Rgb{grey, grey, grey};
  }
  constexpr std::array<uint8_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
  // The index must be 16 or more here, or the table lookups go negative. Index 196 gives 180,
  // which is 5, 0, 0 in base 6: pure red.
  const int cube = index - 16;
  return Rgb{kLevels[cube / 36], kLevels[(cube / 6) % 6], kLevels[cube % 6]};
}

// The PC numbers its colours blue, green, red from bit 0; ANSI numbers them red, green, blue.
int AnsiOf(uint8_t pc_colour) {
  // Swaps bits 0 and 2 and keeps bit 1: PC blue 1 becomes 4, red 4 becomes 1.
  const int low = ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
  return low | (pc_colour & 8);
}

}  // namespace

ColourDepth DepthFor(int colours) {
  // Counts between two steps fall to the lower depth: 88 gives Colours16.
  if (colours >= 0x1000000) return ColourDepth::Direct;
  if (colours >= 256) return ColourDepth::Colours256;
  if (colours >= 16) return ColourDepth::Colours16;
  if (colours >= 8) return ColourDepth::Colours8;
  return ColourDepth::None;
}

int Nearest256(Rgb colour) {
  int best = 16;
  int best_distance = std::numeric_limits<int>::max();
  // Entries 0 to 15 are left out because terminals let users change them.
  for (int index = 16; index < 256; ++index) {
    const int distance = DistanceSquared(colour, Palette256(index));
    if (distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

uint8_t CgaIndexOf(Rgb colour) {
  const std::array<Rgb, 16>& cga = platform::CgaColours();
  size_t best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (size_t index = 0; index < cga.size(); ++index) {
    const int distance = DistanceSquared(colour, cga[index]);
    // A rendered pixel is always one of them exactly: the search ends there.
    if (distance == 0) return static_cast<uint8_t>(index);
    if (distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

TerminalColours ColoursFor(uint8_t foreground, uint8_t background, ColourDepth depth) {
  const std::array<Rgb, 16>& cga = platform::CgaColours();
  const Rgb fg = cga[foreground & 15];
  const Rgb bg = cga[background & 15];
  switch (depth) {
    case ColourDepth::Direct:
      return {(fg.r << 16) | (fg.g << 8) | fg.b, (bg.r << 16) | (bg.g << 8) | bg.b, false};
    case ColourDepth::Colours256:
      return {Nearest256(fg), Nearest256(bg), false};
    case ColourDepth::Colours16:
      return {AnsiOf(foreground & 15), AnsiOf(background & 15), false};
    case ColourDepth::Colours8:
    case ColourDepth::None:
      break;
  }
  // A bright foreground keeps its low three bits and sets the flag: 12 gives 1 and true. The
  // background's bright bit is dropped, so 9 comes out the same as 1.
  return {AnsiOf(foreground & 7), AnsiOf(background & 7), (foreground & 8) != 0};
}

}  // namespace lectern::frontends::terminal
