// What the terminal shows for the emulated screen: the colours of cells, the text screen's cells,
// the graphics screen in block characters and the text on it as characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontends/terminal/block_picture.h"
#include "frontends/terminal/cell_colours.h"
#include "frontends/terminal/graphics_text.h"
#include "frontends/terminal/text_cells.h"
#include "platform/machine.h"
#include "platform/render.h"
#include "platform/text_console.h"

namespace lectern::frontends::terminal {
namespace {

using platform::BlinkPhase;

TEST(TerminalColours, EachDepthGetsTheColoursItCanShow) {
  struct Case {
    const char* what;
    uint8_t foreground;
    uint8_t background;
    ColourDepth depth;
    TerminalColours expected;
  };
  const std::vector<Case> cases = {
      {"direct colour is exact", 6, 1, ColourDepth::Direct, {0xAA5500, 0x0000AA, false}},
      // Brown is (AA, 55, 00): the cube's (AF, 5F, 00) is colour 130.
      {"256 colours: the nearest of the cube", 6, 1, ColourDepth::Colours256, {130, 19, false}},
      {"256 colours: dark grey on the grey ramp", 8, 0, ColourDepth::Colours256, {240, 16, false}},
      {"256 colours: white", 15, 0, ColourDepth::Colours256, {231, 16, false}},
      // The PC counts blue, green, red from bit 0; ANSI red, green, blue.
      {"16 colours: brown on blue", 6, 1, ColourDepth::Colours16, {3, 4, false}},
      {"16 colours: light red on cyan", 12, 3, ColourDepth::Colours16, {9, 6, false}},
      {"8 colours: a bright foreground is bold", 14, 4, ColourDepth::Colours8, {3, 1, true}},
      {"8 colours: a bright background goes dark", 0, 9, ColourDepth::Colours8, {0, 4, false}},
  };
  for (const Case& c : cases) {
    const TerminalColours got = ColoursFor(c.foreground, c.background, c.depth);
    EXPECT_EQ(got.foreground, c.expected.foreground) << c.what;
    EXPECT_EQ(got.background, c.expected.background) << c.what;
    EXPECT_EQ(got.bold, c.expected.bold) << c.what;
  }
  EXPECT_EQ(DepthFor(0x1000000), ColourDepth::Direct);
  EXPECT_EQ(DepthFor(256), ColourDepth::Colours256);
  EXPECT_EQ(DepthFor(88), ColourDepth::Colours16);
  EXPECT_EQ(DepthFor(8), ColourDepth::Colours8);
  EXPECT_EQ(DepthFor(2), ColourDepth::None);
}

TEST(TerminalTextCells, CellsShowTheirCharacterInTheAttributesColours) {
  struct Case {
    const char* what;
    uint8_t code;
    uint8_t attribute;
    BlinkPhase phase;
    bool screen_reader;
    TextCell expected;
  };
  const std::vector<Case> cases = {
      {"a letter", 'A', 0x1E, BlinkPhase::Visible, false, {U'A', 14, 1}},
      {"a glyph byte", 0x03, 0x07, BlinkPhase::Visible, false, {U'\u2665', 7, 0}},
      {"byte 0 is a blank", 0, 0x70, BlinkPhase::Visible, false, {U' ', 0, 7}},
      {"blinking, visible phase", 'B', 0x9E, BlinkPhase::Visible, false, {U'B', 14, 1}},
      {"blinking, hidden phase", 'B', 0x9E, BlinkPhase::Hidden, false, {U' ', 14, 1}},
      {"a line for the eye", 0xC9, 0x07, BlinkPhase::Visible, false, {U'\u2554', 7, 0}},
      {"a line for a screen reader", 0xC9, 0x07, BlinkPhase::Visible, true, {U' ', 7, 0}},
      {"a block for a screen reader", 0xDB, 0x07, BlinkPhase::Visible, true, {U' ', 7, 0}},
      {"letters stay for a screen reader",
       0x82,
       0x07,
       BlinkPhase::Visible,
       true,
       {U'\u00e9', 7, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellFor(c.code, c.attribute, c.phase, c.screen_reader), c.expected) << c.what;
  }
}

TEST(TerminalBlocks, ThePictureTakesWholeMultiplesOfTheTextScreen) {
  struct Case {
    int columns, rows, picture_columns, picture_rows;
  };
  for (const Case c :
       {Case{79, 25, 0, 0}, Case{80, 24, 0, 0}, Case{80, 25, 80, 25}, Case{132, 43, 80, 25},
        Case{160, 49, 80, 25}, Case{160, 50, 160, 50}, Case{250, 80, 240, 75}}) {
    int columns = -1;
    int rows = -1;
    FitPicture(c.columns, c.rows, columns, rows);
    EXPECT_EQ(columns, c.picture_columns) << c.columns << " x " << c.rows;
    EXPECT_EQ(rows, c.picture_rows) << c.columns << " x " << c.rows;
  }
}

TEST(TerminalBlocks, EachShapeHasACharacterForEveryPattern) {
  EXPECT_EQ(BlockGlyph(BlockShape::Half, 0), U' ');
  EXPECT_EQ(BlockGlyph(BlockShape::Half, 1), U'\u2580');  // the top pixel
  EXPECT_EQ(BlockGlyph(BlockShape::Half, 2), U'\u2584');
  EXPECT_EQ(BlockGlyph(BlockShape::Quad, 1), U'\u2598');  // top left
  EXPECT_EQ(BlockGlyph(BlockShape::Quad, 6), U'\u259E');  // top right and bottom left
  EXPECT_EQ(BlockGlyph(BlockShape::Quad, 13), U'\u2599');
  // Sextants are numbered past the halves, which have characters of their own.
  EXPECT_EQ(BlockGlyph(BlockShape::Sextant, 1), U'\U0001FB00');
  EXPECT_EQ(BlockGlyph(BlockShape::Sextant, 20), U'\U0001FB13');
  EXPECT_EQ(BlockGlyph(BlockShape::Sextant, 21), U'\u258C');
  EXPECT_EQ(BlockGlyph(BlockShape::Sextant, 22), U'\U0001FB14');
  EXPECT_EQ(BlockGlyph(BlockShape::Sextant, 42), U'\u2590');
  EXPECT_EQ(BlockGlyph(BlockShape::Sextant, 62), U'\U0001FB3B');
  EXPECT_EQ(BlockGlyph(BlockShape::Sextant, 63), U'\u2588');
  // Every pattern but the empty one draws something, and no two patterns look alike.
  for (const BlockShape shape : {BlockShape::Half, BlockShape::Quad, BlockShape::Sextant}) {
    const unsigned patterns = shape == BlockShape::Half ? 4 : shape == BlockShape::Quad ? 16 : 64;
    std::vector<char32_t> seen;
    for (unsigned mask = 1; mask < patterns; ++mask) {
      const char32_t glyph = BlockGlyph(shape, mask);
      EXPECT_NE(glyph, U' ') << mask;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), glyph), 0) << mask;
      seen.push_back(glyph);
    }
  }
}

// A picture of `width` x `height` pixels in PC colours, given row by row as hex digits.
platform::RgbImage Picture(const std::vector<std::string>& rows) {
  platform::RgbImage image;
  image.width_px = static_cast<int>(rows.front().size());
  image.height_px = static_cast<int>(rows.size());
  for (const std::string& row : rows) {
    for (const char digit : row) {
      const int index = digit <= '9' ? digit - '0' : digit - 'a' + 10;
      const platform::Rgb colour = platform::CgaColours()[index];
      image.rgb.insert(image.rgb.end(), {colour.r, colour.g, colour.b});
    }
  }
  return image;
}

TEST(TerminalBlocks, SampledPixelsTakeTheColourMostOfTheirAreaHas) {
  // Four pixels to a sample: the top samples are mostly red (4), the bottom ones mostly blue (1).
  const platform::RgbImage image = Picture({"4441", "4144", "1141", "1411"});
  const BlockPicture half = DrawInBlocks(image, BlockShape::Half, 1, 1);
  ASSERT_EQ(half.cells.size(), 1u);
  // As many red as blue samples: the lower colour number is the background.
  EXPECT_EQ(half.cells[0], (BlockCell{U'\u2580', 4, 1}));

  // A quad cell with three colours: the third, light cyan (11), goes with the nearer of the two
  // commonest, green (2) rather than the background black (0).
  const platform::RgbImage three = Picture({"0022", "0022", "00bb", "00bb"});
  const BlockPicture quad = DrawInBlocks(three, BlockShape::Quad, 1, 1);
  ASSERT_EQ(quad.cells.size(), 1u);
  EXPECT_EQ(quad.cells[0], (BlockCell{U'\u2590', 2, 0}));

  // One colour fills the cell with a blank in that colour.
  const BlockPicture plain = DrawInBlocks(Picture({"55", "55"}), BlockShape::Sextant, 2, 1);
  ASSERT_EQ(plain.cells.size(), 2u);
  EXPECT_EQ(plain.cells[1], (BlockCell{U' ', 5, 5}));
}

TEST(TerminalGraphicsText, TextOnTheGraphicsScreenLandsOnWholeCells) {
  platform::Machine pc;
  pc.graphics.InitGraph(4);
  pc.console.output = platform::ConsoleOutput::Bios;
  pc.console.attribute = 0x0F;
  platform::ConsoleGotoXY(pc, 3, 2);
  platform::ConsoleWriteChar(pc, 'A');
  // A picture's cell: something that is no glyph.
  pc.graphics.SetScreenPixel(80, 80, 1);
  pc.graphics.SetScreenPixel(81, 81, 1);
  const platform::RgbImage image = platform::RenderScreen(pc);

  const std::vector<GlyphPlace> places = GlyphPlaces(pc, image, 160, 50);
  ASSERT_EQ(places.size(), 1u);
  const GlyphPlace& a = places[0];
  EXPECT_EQ(a.glyph, U'A');
  // The console's third column and second row, at twice the text screen's size.
  EXPECT_EQ(a.left, 4);
  EXPECT_EQ(a.right, 6);
  EXPECT_EQ(a.top, 2);
  EXPECT_EQ(a.bottom, 4);
  EXPECT_EQ(a.foreground, 15);
  EXPECT_EQ(a.background, 0);

  // A picture smaller than the console grid has no room for its characters.
  EXPECT_TRUE(GlyphPlaces(pc, image, 79, 25).empty());
}

}  // namespace
}  // namespace lectern::frontends::terminal
