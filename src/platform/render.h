// The emulated screen as RGB pixels, shared by every front-end and by screenshots so that all of
// them show the same picture: 320 x 200 in modes 0 to 3, 640 x 200 in mode 4 and in text mode
// (80 x 25 cells of the 8 x 8 adapter font).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lectern::platform {

struct Machine;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The 16 colours of the CGA.
const std::array<Rgb, 16>& CgaColours();

struct RgbImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<uint8_t> rgb;  // width_px * height_px * 3 bytes, rows top first
};

// Which phase of the text-mode blink attribute to draw: characters with attribute bit 7 are
// shown in the visible phase and drawn as their background in the hidden one.
enum class BlinkPhase { Visible, Hidden };

RgbImage RenderScreen(const Machine& pc, BlinkPhase phase = BlinkPhase::Visible);

}  // namespace lectern::platform
