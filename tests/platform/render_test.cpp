#include "platform/render.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "kit/golden.h"
#include "platform/adapter_font.h"
#include "platform/machine.h"
#include "platform/shown_screen.h"

namespace lectern::platform {
namespace {

Rgb PixelAt(const RgbImage& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * image.width_px + x) * 3;
  return {image.rgb.at(at), image.rgb.at(at + 1), image.rgb.at(at + 2)};
}

std::string Describe(Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", colour.r, colour.g, colour.b);
  return text;
}

// A machine showing the graphics screen in the given mode.
void ShowGraphics(Machine& pc, int mode) {
  pc.graphics.InitGraph(mode);
  pc.console.output = ConsoleOutput::Bios;
}

void PutCell(Machine& pc, int column, int row, uint8_t code, uint8_t attribute) {
  const size_t at = (static_cast<size_t>(row) * kTextColumns + column) * 2;
  pc.console.video_memory[at] = code;
  pc.console.video_memory[at + 1] = attribute;
}

// Every pixel of a text cell against the glyph in the expected colours.
void ExpectCell(const RgbImage& image, int column, int row, uint8_t code, int foreground,
                int background) {
  const auto glyph = AdapterGlyph(code);
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const bool lit = (glyph[dy] >> (7 - dx)) & 1;
      const Rgb want = CgaColours()[lit ? foreground : background];
      const Rgb got = PixelAt(image, column * 8 + dx, row * 8 + dy);
      ASSERT_EQ(got, want) << "cell (" << column << ", " << row << ") pixel (" << dx << ", " << dy
                           << "): " << Describe(got) << " instead of " << Describe(want);
    }
  }
}

TEST(RenderScreen, HasTheCgaColours) {
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) {
    const Rgb want{static_cast<uint8_t>(expected[i] >> 16), static_cast<uint8_t>(expected[i] >> 8),
                   static_cast<uint8_t>(expected[i])};
    EXPECT_EQ(CgaColours()[i], want) << i;
  }
}

TEST(RenderScreen, FourColourModesUseTheModesPaletteAndTheBackgroundColour) {
  const int palettes[4][3] = {{10, 12, 14}, {11, 13, 15}, {2, 4, 6}, {3, 5, 7}};
  for (int mode = 0; mode < 4; ++mode) {
    for (int background = 0; background < 16; ++background) {
      Machine pc;
      ShowGraphics(pc, mode);
      pc.graphics.SetBkColor(background);
      // Pixels 0 to 3 from the left of the top row, written as raw bytes (leftmost pixel in the
      // high bits), and pixel 3 in the bottom right corner.
      pc.graphics.frame()[0] = 0b00'01'10'11;
      pc.graphics.frame()[kFrameBufferBytes - 1] = 0b00'00'00'11;
      const RgbImage image = RenderScreen(pc);
      ASSERT_EQ(image.width_px, 320);
      ASSERT_EQ(image.height_px, 200);
      ASSERT_EQ(image.rgb.size(), 320u * 200 * 3);
      const auto& cga = CgaColours();
      SCOPED_TRACE("mode " + std::to_string(mode) + ", background " + std::to_string(background));
      EXPECT_EQ(PixelAt(image, 0, 0), cga[background]);
      EXPECT_EQ(PixelAt(image, 1, 0), cga[palettes[mode][0]]);
      EXPECT_EQ(PixelAt(image, 2, 0), cga[palettes[mode][1]]);
      EXPECT_EQ(PixelAt(image, 3, 0), cga[palettes[mode][2]]);
      EXPECT_EQ(PixelAt(image, 4, 0), cga[background]);
      EXPECT_EQ(PixelAt(image, 318, 199), cga[background]);
      EXPECT_EQ(PixelAt(image, 319, 199), cga[palettes[mode][2]]);
    }
  }
}

TEST(RenderScreen, TwoColourModeIsWhiteOnBlackWhateverTheBackgroundColour) {
  Machine pc;
  ShowGraphics(pc, 4);
  pc.graphics.SetBkColor(9);
  pc.graphics.frame()[0] = 0b1000'0001;
  pc.graphics.frame()[kFrameBufferBytes - 1] = 0b0000'0001;
  const RgbImage image = RenderScreen(pc);
  ASSERT_EQ(image.width_px, 640);
  ASSERT_EQ(image.height_px, 200);
  const Rgb black = CgaColours()[0];
  const Rgb white = CgaColours()[15];
  EXPECT_EQ(PixelAt(image, 0, 0), white);
  EXPECT_EQ(PixelAt(image, 1, 0), black);
  EXPECT_EQ(PixelAt(image, 6, 0), black);
  EXPECT_EQ(PixelAt(image, 7, 0), white);
  EXPECT_EQ(PixelAt(image, 8, 0), black);
  EXPECT_EQ(PixelAt(image, 638, 199), black);
  EXPECT_EQ(PixelAt(image, 639, 199), white);
}

TEST(RenderScreen, PixelsSetThroughTheGraphicsScreenLandWhereTheyWereSet) {
  Machine pc;
  ShowGraphics(pc, 1);
  pc.graphics.SetScreenPixel(100, 50, 2);
  pc.graphics.SetScreenPixel(101, 51, 3);
  const RgbImage image = RenderScreen(pc);
  EXPECT_EQ(PixelAt(image, 100, 50), CgaColours()[13]);
  EXPECT_EQ(PixelAt(image, 101, 51), CgaColours()[15]);
  EXPECT_EQ(PixelAt(image, 101, 50), CgaColours()[0]);
  EXPECT_EQ(PixelAt(image, 100, 51), CgaColours()[0]);
}

TEST(RenderScreen, TextCellsDrawTheGlyphInTheAttributesColours) {
  Machine pc;
  PutCell(pc, 0, 0, 'A', 0x1E);     // yellow on blue
  PutCell(pc, 79, 24, 'g', 0x4F);   // white on red, the bottom right cell
  PutCell(pc, 40, 12, 0xDB, 0x70);  // a full block in black on light grey
  // Attribute bit 7 is blink, not a bright background: the background takes only bits 4 to 6.
  PutCell(pc, 1, 0, 'B', 0xF4);
  const RgbImage image = RenderScreen(pc);
  ASSERT_EQ(image.width_px, 640);
  ASSERT_EQ(image.height_px, 200);
  ExpectCell(image, 0, 0, 'A', 14, 1);
  ExpectCell(image, 79, 24, 'g', 15, 4);
  ExpectCell(image, 40, 12, 0xDB, 0, 7);
  ExpectCell(image, 1, 0, 'B', 4, 7);
  // Untouched memory is character 0 in attribute 0: black.
  ExpectCell(image, 2, 0, ' ', 0, 0);
}

TEST(RenderScreen, BlinkingCharactersVanishInTheHiddenPhaseOnly) {
  Machine pc;
  PutCell(pc, 5, 3, 'X', 0x9E);  // blinking yellow on blue
  PutCell(pc, 6, 3, 'Y', 0x1E);  // the same, steady
  const RgbImage visible = RenderScreen(pc, BlinkPhase::Visible);
  ExpectCell(visible, 5, 3, 'X', 14, 1);
  ExpectCell(visible, 6, 3, 'Y', 14, 1);
  const RgbImage hidden = RenderScreen(pc, BlinkPhase::Hidden);
  ExpectCell(hidden, 5, 3, 'X', 1, 1);
  ExpectCell(hidden, 6, 3, 'Y', 14, 1);
  // Visible is what a screenshot shows when no phase is asked for.
  EXPECT_EQ(RenderScreen(pc).rgb, visible.rgb);
}

TEST(RenderScreen, ShowsTheFrameBufferOnlyWhileTheBiosConsoleDrawsIntoIt) {
  struct Case {
    const char* what;
    bool init_graphics;
    ConsoleOutput output;
    bool close_graph;
    int width_px;
  };
  const Case cases[] = {
      {"text console, no graphics", false, ConsoleOutput::VideoMemory, false, 640},
      {"BIOS console before graphics is up", false, ConsoleOutput::Bios, false, 640},
      {"graphics up, text console", true, ConsoleOutput::VideoMemory, false, 640},
      {"graphics up, BIOS console", true, ConsoleOutput::Bios, false, 320},
      {"graphics closed again", true, ConsoleOutput::Bios, true, 640},
  };
  for (const Case& c : cases) {
    Machine pc;
    PutCell(pc, 0, 0, 0xDB, 0x0C);  // a light red block in text memory
    if (c.init_graphics) pc.graphics.InitGraph(0);
    pc.graphics.frame()[0] = 0xFF;  // pixels 0 to 3 in colour 3 (yellow in palette 0)
    if (c.close_graph) pc.graphics.CloseGraph();
    pc.console.output = c.output;
    const RgbImage image = RenderScreen(pc);
    EXPECT_EQ(image.width_px, c.width_px) << c.what;
    EXPECT_EQ(ScreenShowing(pc) == ShownScreen::Graphics, c.width_px == 320) << c.what;
    const Rgb want = CgaColours()[c.width_px == 320 ? 14 : 12];
    EXPECT_EQ(PixelAt(image, 0, 0), want) << c.what;
  }
}

// Every character in a few attributes, for a person to look at: the 256 codes in four rows of 64
// (labelled with the first code in hex), once in each of four colour pairs, then a blinking line
// as the visible phase draws it.
TEST(RenderScreen, TextModeCharacterSetMatchesTheReferenceImage) {
  Machine pc;
  const auto write = [&](int column, int row, std::string_view text, uint8_t attribute) {
    for (const char ch : text) PutCell(pc, column++, row, static_cast<uint8_t>(ch), attribute);
  };
  const uint8_t attributes[] = {0x07, 0x1E, 0x4F, 0x70};
  for (int block = 0; block < 4; ++block) {
    for (int line = 0; line < 4; ++line) {
      const int row = 1 + block * 6 + line;
      char label[4];
      std::snprintf(label, sizeof label, "%02X", line * 64);
      write(2, row, label, 0x08);
      for (int i = 0; i < 64; ++i) {
        PutCell(pc, 8 + i, row, static_cast<uint8_t>(line * 64 + i), attributes[block]);
      }
    }
  }
  write(8, 24, "Blinking in its visible phase", 0x8E);
  EXPECT_TRUE(MatchesGolden(RenderScreen(pc), "text_mode_charset"));
}

}  // namespace
}  // namespace lectern::platform
