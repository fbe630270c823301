// Screen set-up and text placed by cell, on a real emulated PC.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "screen/screen_modes.h"
#include "screen/text_output.h"

namespace lectern::screen {
namespace {

// The characters of one text row, columns counted from 1.
std::string Row(const platform::Machine& pc, int row) {
  std::string text;
  for (int col = 0; col < 80; ++col) {
    // Each cell takes two bytes, character first, so the index is doubled: row 3, column 0 reads
    // byte (2 * 80 + 0) * 2 = 320. Nothing is trimmed, so the result is 80 characters long.
    text +=
        static_cast<char>(pc.console.video_memory[static_cast<size_t>(((row - 1) * 80 + col) * 2)]);
  }
  return text;
}

TEST(ScreenSetup, TextScreenIsWhiteOnBlackWithTheCursorHidden) {
  // Whatever the BIOS video mode was, monochrome (7) included.
  for (const uint8_t bios_mode : {3, 7, 2}) {
    platform::Machine pc;
    pc.bios.video_mode = bios_mode;
    ScreenState s;
    SetupTextScreen(s, pc);
    // 0x0607 with 0x3000 set gives 0x3607.
    EXPECT_EQ(pc.bios.cursor_shape, 0x3607);  // the shape read, with the hide bits set
    EXPECT_EQ(pc.console.attribute, 0x0F);
    EXPECT_FALSE(s.GraphicsActive);
    EXPECT_EQ(s.ScreenColumns, 80);
  }
}

TEST(ScreenSetup, CursorShapes) {
  struct Case {
    uint8_t n;
    uint16_t shape;
  };
  // Each case gets a fresh machine, so a shape set by one case can't carry over into the next.
  // Both 0 and 9 end in the hidden shape.
  for (const Case c :
       {Case{8, 0x0007}, Case{1, 0x0707}, Case{2, 0x0607}, Case{0, 0x3607}, Case{9, 0x3607}}) {
    platform::Machine pc;
    SetCursorShape(pc, c.n);
    EXPECT_EQ(pc.bios.cursor_shape, c.shape) << int{c.n};
  }
}

TEST(ScreenSetup, GraphicsModesSetColumnsAndPixelDepth) {
  struct Case {
    int16_t mode;
    uint8_t columns, bits, pixels_per_byte;
  };
  // Bits per pixel times pixels per byte is 8 in each case.
  for (const Case c : {Case{4, 80, 1, 8}, Case{0, 40, 2, 4}, Case{3, 40, 2, 4}}) {
    platform::Machine pc;
    ScreenState s;
    SetupTextScreen(s, pc);
    SetGraphicsMode(s, pc, ModeChange::StartUp, c.mode);
    EXPECT_TRUE(s.GraphicsActive);
    EXPECT_EQ(s.ScreenColumns, c.columns);
    EXPECT_EQ(s.BitsPerPixel, c.bits);
    EXPECT_EQ(s.PixelsPerByte, c.pixels_per_byte);
  }
}

TEST(ScreenSetup, AFrameAskingForTheModeInForceDoesNotResetTheScreen) {
  platform::Machine pc;
  ScreenState s;
  SetupTextScreen(s, pc);
  SetGraphicsMode(s, pc, ModeChange::StartUp, 1);
  // This pixel is a marker: it survives only if the next call leaves the screen alone, and a real
  // mode change wipes it.
  pc.graphics.SetScreenPixel(10, 10, 3);
  SetGraphicsMode(s, pc, ModeChange::Frame, 1);
  EXPECT_EQ(pc.graphics.GetPixel(10, 10), 3);
  SetGraphicsMode(s, pc, ModeChange::Frame, 4);
  EXPECT_EQ(pc.graphics.GetPixel(10, 10), 0);
  EXPECT_EQ(s.ScreenColumns, 80);

  // In a run that stayed in text mode a frame's mode request is ignored.
  platform::Machine text_pc;
  ScreenState text;
  SetupTextScreen(text, text_pc);
  SetGraphicsMode(text, text_pc, ModeChange::Frame, 4);
  EXPECT_FALSE(text.GraphicsActive);
  EXPECT_FALSE(text_pc.graphics.initialised());
}

class TextOutput : public ::testing::Test {
 protected:
  void SetUp() override { SetupTextScreen(s_, pc_); }
  platform::Machine pc_;
  ScreenState s_;
};

TEST_F(TextOutput, WriteRightOnTheBottomRowStopsShortOfTheCorner) {
  platform::ConsoleClearScreen(pc_);
  WriteAt(s_, pc_, 1, 1, "top");
  // substr(76) starts at column 77, so the digits sit in columns 78 and 79 and column 80 stays
  // blank. The earlier clear makes unwritten cells read as spaces.
  WriteRightEdge(s_, pc_, 25, "12");
  EXPECT_EQ(Row(pc_, 25).substr(76), " 12 ");
  EXPECT_EQ(Row(pc_, 1).substr(0, 3), "top");  // no scroll

  // Away from the bottom row the text may fill its last column: "12" lands in columns 79 and 80.
  WriteRight(s_, pc_, 10, 80, "12");
  EXPECT_EQ(Row(pc_, 10).substr(78), "12");
}

TEST_F(TextOutput, SetColoursInTextModeBuildsTheAttribute) {
  // Ink 20 is 16 + 4: the 16 becomes the blink bit 0x80 and 4 stays as the ink. Paper 9 keeps its
  // low three bits, 1, so the attribute is 0x94.
  SetColours(s_, pc_, 20, 9);
  EXPECT_EQ(pc_.console.attribute, 0x80 | (1 << 4) | 4);
  SetColours(s_, pc_, 14, 0);
  EXPECT_EQ(pc_.console.attribute, 0x0E);
}

TEST_F(TextOutput, ClearCellsBlanksAndLeavesTheCursorWhereItStarted) {
  WriteAt(s_, pc_, 1, 3, "abcdefgh");
  ClearCells(s_, pc_, 3, 3, 4);
  EXPECT_EQ(Row(pc_, 3).substr(0, 8), "ab    gh");
  // The console counts from 0, so column 3, row 3 is stored as 2, 2.
  EXPECT_EQ(pc_.console.column, 2);
  EXPECT_EQ(pc_.console.row, 2);
  // A count of 0 blanks nothing but still moves the cursor to the given cell.
  ClearCells(s_, pc_, 7, 3, 0);
  EXPECT_EQ(Row(pc_, 3).substr(0, 8), "ab    gh");
  EXPECT_EQ(pc_.console.column, 6);
}

TEST_F(TextOutput, GraphicsStripsAreCutAtTheRightEdgeOnly) {
  SetGraphicsMode(s_, pc_, ModeChange::StartUp, 4);
  SetColours(s_, pc_, 15, 1);  // solid fill in colour 1
  // The strip would cover x 630 to 649; only 630 to 639 is drawn.
  ClearPixels(pc_, 630, 0, 20, 2);
  EXPECT_EQ(pc_.graphics.GetPixel(639, 1), 1);
  EXPECT_EQ(pc_.graphics.GetPixel(629, 1), 0);
  ClearPixels(pc_, 640, 5, 20, 2);  // starts past the edge: nothing
  EXPECT_EQ(pc_.graphics.GetPixel(639, 5), 0);
  // ClearCells in graphics mode: n space widths at the cell's screen position.
  ClearCells(s_, pc_, 3, 2, 2);
  // Column 3, row 2 starts at pixel (2 * 8, 1 * 8) = (16, 8), and two cells reach to (31, 15). The
  // checks sit on both sides of the left and right edges.
  EXPECT_EQ(pc_.graphics.GetPixel(15, 8), 0);
  EXPECT_EQ(pc_.graphics.GetPixel(16, 8), 1);
  EXPECT_EQ(pc_.graphics.GetPixel(31, 15), 1);
  EXPECT_EQ(pc_.graphics.GetPixel(32, 15), 0);
  ClearCells(s_, pc_, 3, 4, 0);  // width 0: nothing
  EXPECT_EQ(pc_.graphics.GetPixel(16, 24), 0);
}

}  // namespace
}  // namespace lectern::screen
