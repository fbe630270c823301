#include "platform/render.h"

#include "platform/adapter_font.h"
#include "platform/cga_palettes.h"
#include "platform/machine.h"
#include "platform/shown_screen.h"

namespace lectern::platform {
namespace {

constexpr int kCellPx = 8;
constexpr int kWideScreenPx = 640;
constexpr int kNarrowScreenPx = 320;
constexpr int kScreenHeightPx = kScreenRows;

RgbImage BlankImage(int width_px) {
  RgbImage image;
  image.width_px = width_px;
  image.height_px = kScreenHeightPx;
  image.rgb.resize(static_cast<size_t>(width_px) * kScreenHeightPx * 3);
  return image;
}

// Writes one pixel at `out` and returns the place of the next; rows are filled left to right, so
// the renderers walk a pointer instead of working out every pixel's offset.
uint8_t* PutRgb(uint8_t* out, Rgb colour) {
  out[0] = colour.r;
  out[1] = colour.g;
  out[2] = colour.b;
  return out + 3;
}

// Writes the eight pixels of one byte of a two-colour bitmap, leftmost pixel in the high bit;
// `colours` holds the colour of a 0 bit, then of a 1 bit (looked up rather than chosen by a
// branch, which pictures with fine detail would keep mispredicting).
uint8_t* PutEightPixels(uint8_t* out, uint8_t bits, const std::array<Rgb, 2>& colours) {
  for (int bit = 7; bit >= 0; --bit) out = PutRgb(out, colours[(bits >> bit) & 1]);
  return out;
}

RgbImage RenderGraphics(const Graphics& graphics) {
  const auto& cga = CgaColours();
  const auto frame = graphics.frame();
  const int mode = graphics.GetGraphMode();
  if (mode == 4) {
    RgbImage image = BlankImage(kWideScreenPx);
    const std::array<Rgb, 2> colours = {cga[0], cga[kTwoColourInk]};
    uint8_t* out = image.rgb.data();
    for (int y = 0; y < kScreenHeightPx; ++y) {
      for (int x_byte = 0; x_byte < kRowBytes; ++x_byte) {
        const uint8_t byte = frame[y * kRowBytes + x_byte];
        out = PutEightPixels(out, byte, colours);
      }
    }
    return image;
  }
  // Any mode other than 4 is one of the four-colour modes; an out-of-range number (which the
  // graphics code never sets) falls back to palette 0 rather than reading past the table.
  const auto& palette = kFourColourPalettes[IsCgaMode(mode) ? mode : 0];
  const std::array<Rgb, 4> colours = {cga[graphics.GetBkColor() & 15], cga[palette[0]],
                                      cga[palette[1]], cga[palette[2]]};
  RgbImage image = BlankImage(kNarrowScreenPx);
  uint8_t* out = image.rgb.data();
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x_byte = 0; x_byte < kRowBytes; ++x_byte) {
      const uint8_t byte = frame[y * kRowBytes + x_byte];
      for (int shift = 6; shift >= 0; shift -= 2) out = PutRgb(out, colours[(byte >> shift) & 3]);
    }
  }
  return image;
}

RgbImage RenderText(const TextConsole& console, BlinkPhase phase) {
  const auto& cga = CgaColours();
  RgbImage image = BlankImage(kWideScreenPx);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const size_t cell = (static_cast<size_t>(row) * kTextColumns + column) * 2;
      const uint8_t code = console.video_memory[cell];
      const uint8_t attribute = console.video_memory[cell + 1];
      const Rgb background = cga[BackgroundOf(attribute)];
      const bool hidden = (attribute & kBlinkBit) != 0 && phase == BlinkPhase::Hidden;
      const std::array<Rgb, 2> colours = {background,
                                          hidden ? background : cga[ForegroundOf(attribute)]};
      const auto glyph = AdapterGlyph(code);
      for (int dy = 0; dy < kCellPx; ++dy) {
        const size_t y = static_cast<size_t>(row) * kCellPx + dy;
        uint8_t* out = image.rgb.data() + (y * kWideScreenPx + column * kCellPx) * 3;
        PutEightPixels(out, glyph[dy], colours);
      }
    }
  }
  return image;
}

}  // namespace

const std::array<Rgb, 16>& CgaColours() {
  static constexpr std::array<Rgb, 16> kColours = {{
      {0x00, 0x00, 0x00},
      {0x00, 0x00, 0xAA},
      {0x00, 0xAA, 0x00},
      {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00},
      {0xAA, 0x00, 0xAA},
      {0xAA, 0x55, 0x00},
      {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55},
      {0x55, 0x55, 0xFF},
      {0x55, 0xFF, 0x55},
      {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55},
      {0xFF, 0x55, 0xFF},
      {0xFF, 0xFF, 0x55},
      {0xFF, 0xFF, 0xFF},
  }};
  return kColours;
}

RgbImage RenderScreen(const Machine& pc, BlinkPhase phase) {
  if (ScreenShowing(pc) == ShownScreen::Graphics) return RenderGraphics(pc.graphics);
  return RenderText(pc.console, phase);
}

}  // namespace lectern::platform
