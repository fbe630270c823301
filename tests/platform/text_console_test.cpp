/*
 * Drives the console through its two outputs, character cells in video memory and glyphs drawn
 * into the graphics frame. TextMachine and GraphicsMachine prepare one of each, Write feeds
 * characters one at a time to ConsoleWriteChar, and the tests then inspect the cells or pixels and
 * the cursor. The cursor fields in pc.console count from 0, whereas ConsoleGotoXY takes positions
 * from 1. A shared table of cursor cases holds both outputs to the same movement rules.
 */
#include "platform/text_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/adapter_font.h"
#include "platform/machine.h"

namespace lectern::platform {
namespace {

// 80 columns by 25 rows, with a character byte and an attribute byte per cell. The video memory
// beyond these bytes is not on the screen and is filled with kSpare, so that a scroll or clear
// running too far shows up.
constexpr int kCellBytes = 4000;
constexpr uint8_t kSpare = 0xEE;

class BellHost : public Host {
 public:
  void Idle(Machine&, IdleKind) override {}
  void Bell(Machine&) override { ++rings; }
  int rings = 0;
};

// A machine in text mode whose video memory holds a recognisable pattern, spare bytes included.
std::unique_ptr<Machine> TextMachine() {
  auto pc = std::make_unique<Machine>();
  // Byte i holds i modulo 256, so an untouched cell can be predicted from its position: its
  // character is (row * 80 + column) * 2, cut to a byte. Attribute bytes are at odd offsets and
  // therefore odd, so no untouched cell carries the attribute 0x1E set below.
  for (size_t i = 0; i < kCellBytes; ++i) pc->console.video_memory[i] = static_cast<uint8_t>(i);
  std::fill(pc->console.video_memory.begin() + kCellBytes, pc->console.video_memory.end(), kSpare);
  pc->console.attribute = 0x1E;
  return pc;
}

std::unique_ptr<Machine> GraphicsMachine(int mode) {
  auto pc = std::make_unique<Machine>();
  pc->graphics.InitGraph(mode);
  // Starting graphics is not enough: the console keeps its 80 text columns until its output is
  // switched to Bios.
  pc->console.output = ConsoleOutput::Bios;
  pc->console.attribute = 0x0F;
  return pc;
}

void Write(Machine& pc, std::string_view text) {
  for (const char c : text) ConsoleWriteChar(pc, static_cast<uint8_t>(c));
}

uint8_t CharAt(const Machine& pc, int column, int row) {
  return pc.console.video_memory[static_cast<size_t>(row * 80 + column) * 2];
}
uint8_t AttributeAt(const Machine& pc, int column, int row) {
  return pc.console.video_memory[static_cast<size_t>(row * 80 + column) * 2 + 1];
}

bool SpareBytesUntouched(const Machine& pc) {
  return std::all_of(pc.console.video_memory.begin() + kCellBytes, pc.console.video_memory.end(),
                     [](uint8_t b) { return b == kSpare; });
}

// True when the cell shows exactly the glyph of `ch` in `colour` on pixel 0.
bool CellShows(const Graphics& g, int column, int row, uint8_t ch, int colour) {
  const auto glyph = AdapterGlyph(ch);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Unlit glyph bits must read as 0, so the check also fails when old pixels remain behind the
      // character. The highest bit of a glyph byte is the leftmost pixel.
      const int expected = (glyph[y] & (0x80 >> x)) ? colour : 0;
      if (g.GetPixel(column * 8 + x, row * 8 + y) != expected) return false;
    }
  }
  return true;
}

TEST(TextConsole, WritesCharacterAndAttributeAndAdvances) {
  auto pc = TextMachine();
  // Column 3, row 2 counted from 1 is cell (2, 1) counted from 0, and two characters later the
  // cursor stands in column 4.
  ConsoleGotoXY(*pc, 3, 2);
  Write(*pc, "Hi");
  EXPECT_EQ(CharAt(*pc, 2, 1), 'H');
  EXPECT_EQ(AttributeAt(*pc, 2, 1), 0x1E);
  EXPECT_EQ(CharAt(*pc, 3, 1), 'i');
  EXPECT_EQ(pc->console.column, 4);
  EXPECT_EQ(pc->console.row, 1);
  // The cell before and after are untouched.
  EXPECT_EQ(CharAt(*pc, 1, 1), static_cast<uint8_t>((80 + 1) * 2));
  EXPECT_EQ(CharAt(*pc, 4, 1), static_cast<uint8_t>((80 + 4) * 2));
}

TEST(TextConsole, GotoOutsideTheGridIsIgnored) {
  struct Case {
    ConsoleOutput output;
    int column, row;
    bool taken;
  };
  const Case cases[] = {
      {ConsoleOutput::VideoMemory, 80, 25, true}, {ConsoleOutput::VideoMemory, 1, 1, true},
      {ConsoleOutput::VideoMemory, 0, 5, false},  {ConsoleOutput::VideoMemory, 81, 5, false},
      {ConsoleOutput::VideoMemory, 5, 0, false},  {ConsoleOutput::VideoMemory, 5, 26, false},
      {ConsoleOutput::Bios, 40, 25, true},        {ConsoleOutput::Bios, 41, 1, false},
  };
  for (const Case& c : cases) {
    Machine pc;
    // Mode 1 has 40 columns, yet the VideoMemory cases still accept column 80, because the limit
    // follows the output in use.
    pc.graphics.InitGraph(1);
    pc.console.output = c.output;
    pc.console.column = 7;
    pc.console.row = 8;
    ConsoleGotoXY(pc, c.column, c.row);
    // A refused position leaves both coordinates alone, even when just one of them is out of
    // range. The start at 7 and 8 differs from the targets, so a partial move would be seen.
    EXPECT_EQ(pc.console.column, c.taken ? c.column - 1 : 7) << c.column << "," << c.row;
    EXPECT_EQ(pc.console.row, c.taken ? c.row - 1 : 8) << c.column << "," << c.row;
  }
}

TEST(TextConsole, ColumnsFollowTheOutputAndTheMode) {
  Machine pc;
  EXPECT_EQ(ConsoleColumns(pc), 80);
  pc.console.output = ConsoleOutput::Bios;
  // Glyphs are 8 pixels wide, so 320 pixels hold 40 columns and the 640 of mode 4 hold 80.
  pc.graphics.InitGraph(0);
  EXPECT_EQ(ConsoleColumns(pc), 40);
  pc.graphics.SetGraphMode(4);
  EXPECT_EQ(ConsoleColumns(pc), 80);
}

// The cursor moves of the controls and of wrapping, the same in both kinds of output; `scrolls`
// says whether the screen moved up.
struct CursorCase {
  const char* name;
  // A negative column means the last one, which is 79 in text and 39 in graphics mode 0, so one
  // table serves both widths.
  int column, row;  // cursor before, from 0
  std::string_view text;
  int end_column, end_row;
  bool scrolls;
};

const CursorCase kCursorCases[] = {
    {"CR", 17, 6, "\r", 0, 6, false},
    {"LF keeps the column", 17, 6, "\n", 17, 7, false},
    {"LF on the last row scrolls", 17, 24, "\n", 17, 24, true},
    {"BS", 17, 6, "\b", 16, 6, false},
    {"BS stops at column 1", 0, 6, "\b\b", 0, 6, false},
    {"bell does not move", 17, 6, "\a", 17, 6, false},
    {"last column wraps", -1, 6, "x", 0, 7, false},
    {"bottom right scrolls", -1, 24, "x", 0, 24, true},
    {"CR LF", 30, 3, "ab\r\n", 0, 4, false},
};

TEST(TextConsole, ControlsWrapAndScrollMoveTheCursorInBothOutputs) {
  for (const ConsoleOutput output : {ConsoleOutput::VideoMemory, ConsoleOutput::Bios}) {
    for (const CursorCase& c : kCursorCases) {
      SCOPED_TRACE(c.name);
      auto pc = output == ConsoleOutput::Bios ? GraphicsMachine(0) : TextMachine();
      const int columns = ConsoleColumns(*pc);
      pc->console.column = c.column < 0 ? columns - 1 : c.column;
      pc->console.row = c.row;
      // A mark in the top row shows whether the screen scrolled.
      pc->console.video_memory[0] = 'M';
      pc->graphics.SetScreenPixel(0, 0, 1);
      // A scroll moves the frame up by one cell, 8 pixel rows, so this colour 2 lands on (0, 0)
      // and replaces the colour 1 there. In video memory the mark gives way to the first byte of
      // row 1, which the pattern set to 160.
      pc->graphics.SetScreenPixel(0, 8, 2);
      Write(*pc, c.text);
      EXPECT_EQ(pc->console.column, c.end_column);
      EXPECT_EQ(pc->console.row, c.end_row);
      if (output == ConsoleOutput::VideoMemory) {
        EXPECT_EQ(pc->console.video_memory[0] != 'M', c.scrolls);
        EXPECT_TRUE(SpareBytesUntouched(*pc));
      } else {
        EXPECT_EQ(pc->graphics.GetPixel(0, 0), c.scrolls ? 2 : 1);
        // The graphics output must not touch text memory, so the mark survives even the cases that
        // scroll.
        EXPECT_EQ(pc->console.video_memory[0], 'M');
      }
    }
  }
}

TEST(TextConsole, ScrollMovesRowsUpAndBlanksTheBottomRowInTheAttribute) {
  auto pc = TextMachine();
  ConsoleGotoXY(*pc, 80, 25);
  std::array<uint8_t, kCellBytes> expected{};
  // Taken before the write: rows 1 to 24 become the expected rows 0 to 23. The Z goes into the
  // bottom right cell first and then moves up with its row, so it is expected at the end of row
  // 23.
  std::copy_n(pc->console.video_memory.begin() + 160, 24 * 160, expected.begin());
  expected[23 * 160 + 79 * 2] = 'Z';
  expected[23 * 160 + 79 * 2 + 1] = 0x1E;
  Write(*pc, "Z");
  for (size_t i = 0; i < 24 * 160; ++i) ASSERT_EQ(pc->console.video_memory[i], expected[i]) << i;
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(CharAt(*pc, column, 24), ' ');
    EXPECT_EQ(AttributeAt(*pc, column, 24), 0x1E);
  }
  EXPECT_TRUE(SpareBytesUntouched(*pc));
}

TEST(TextConsole, BellCountsAndRingsTheHostWithoutWriting) {
  auto pc = TextMachine();
  Write(*pc, "\a");
  EXPECT_EQ(pc->console.bells, 1);
  BellHost host;
  pc->host = &host;
  Write(*pc, "\a\a");
  EXPECT_EQ(pc->console.bells, 3);
  EXPECT_EQ(host.rings, 2);
  // Cell (0, 0) still holds its pattern byte, which is 0, so the bell was not stored as a
  // character.
  EXPECT_EQ(CharAt(*pc, 0, 0), 0);
}

TEST(TextConsole, BackspaceErasesNothing) {
  auto pc = TextMachine();
  // The backspace only moves the cursor from column 2 to column 1. The b stays until the c
  // overwrites it.
  Write(*pc, "ab\b");
  EXPECT_EQ(CharAt(*pc, 1, 0), 'b');
  Write(*pc, "c");
  EXPECT_EQ(CharAt(*pc, 1, 0), 'c');
}

TEST(TextConsole, ClearScreenAndClearToEndOfRowBlankInTheAttribute) {
  auto pc = TextMachine();
  ConsoleGotoXY(*pc, 71, 4);
  ConsoleClearToEndOfRow(*pc);
  EXPECT_EQ(pc->console.column, 70);
  EXPECT_EQ(pc->console.row, 3);
  for (int column = 0; column < 80; ++column) {
    const bool blank = column >= 70;
    // Comparing with the flag checks both directions: columns 70 to 79 must be blank and columns 0
    // to 69 must not be.
    EXPECT_EQ(CharAt(*pc, column, 3) == ' ' && AttributeAt(*pc, column, 3) == 0x1E, blank)
        << column;
  }
  EXPECT_EQ(CharAt(*pc, 0, 4), static_cast<uint8_t>(4 * 160));

  ConsoleClearScreen(*pc);
  EXPECT_EQ(pc->console.column, 0);
  EXPECT_EQ(pc->console.row, 0);
  for (size_t i = 0; i < kCellBytes; i += 2) {
    ASSERT_EQ(pc->console.video_memory[i], ' ');
    ASSERT_EQ(pc->console.video_memory[i + 1], 0x1E);
  }
  EXPECT_TRUE(SpareBytesUntouched(*pc));
}

TEST(BiosConsole, DrawsGlyphsInTheAttributeColourOverACleanCell) {
  struct Case {
    int mode;
    uint8_t attribute;
    int colour;
  };
  // Only the low bits of the attribute that fit the mode select the colour: in mode 1, 0x0E gives
  // 14 & 3 = 2, and in mode 4 it gives 14 & 1 = 0. That last case must leave empty cells although
  // the bar had filled them.
  for (const Case& c : {Case{1, 0x0E, 2}, Case{1, 0x4F, 3}, Case{4, 0x0F, 1}, Case{4, 0x0E, 0}}) {
    auto pc = GraphicsMachine(c.mode);
    pc->graphics.Bar(0, 0, 100, 30);  // every pixel of the first cells set
    pc->console.attribute = c.attribute;
    // Cell (1, 2) covers x 8 to 15 and y 16 to 23, inside the bar, so (7, 16) and (8, 15) are its
    // nearest neighbours to the left and above.
    ConsoleGotoXY(*pc, 2, 3);
    Write(*pc, "A&");
    EXPECT_TRUE(CellShows(pc->graphics, 1, 2, 'A', c.colour)) << c.mode << " " << c.colour;
    EXPECT_TRUE(CellShows(pc->graphics, 2, 2, '&', c.colour));
    EXPECT_EQ(pc->graphics.GetPixel(7, 16), pc->graphics.MaxColour());  // cell before
    EXPECT_EQ(pc->graphics.GetPixel(8, 15), pc->graphics.MaxColour());  // row above
  }
}

TEST(BiosConsole, XorAttributeTogglesGlyphPixelsOnly) {
  auto pc = GraphicsMachine(0);
  pc->graphics.SetFillStyle(1, 1);
  pc->graphics.Bar(0, 0, 7, 7);
  // Bit 7 selects XOR and the low bits give colour 3. Over the fill of colour 1, lit pixels become
  // 1 ^ 3 = 2 and the others keep 1.
  pc->console.attribute = 0x83;
  Write(*pc, "W");
  const auto glyph = AdapterGlyph('W');
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(pc->graphics.GetPixel(x, y), (glyph[y] & (0x80 >> x)) ? 1 ^ 3 : 1) << x << "," << y;
    }
  }
  ConsoleGotoXY(*pc, 1, 1);
  // The same glyph drawn again in the same cell cancels itself, 2 ^ 3 = 1, and restores the plain
  // fill.
  Write(*pc, "W");
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) ASSERT_EQ(pc->graphics.GetPixel(x, y), 1);
  }
}

TEST(BiosConsole, DrawsInScreenCoordinatesAndLeavesVideoMemoryAlone) {
  auto pc = GraphicsMachine(4);
  pc->console.video_memory.fill(0x42);
  pc->graphics.SetViewPort(200, 100, 300, 150, true);
  ConsoleGotoXY(*pc, 1, 1);
  Write(*pc, "H");
  EXPECT_TRUE(CellShows(pc->graphics, 0, 0, 'H', 1));
  // These marks lie in the last two cells of row 0, one on its top pixel line and one in its
  // bottom right corner, so clearing has to reach the full width and height. The H lies before the
  // cursor and must stay.
  pc->graphics.SetScreenPixel(630, 0, 1);
  pc->graphics.SetScreenPixel(639, 7, 1);
  ConsoleClearToEndOfRow(*pc);
  EXPECT_TRUE(CellShows(pc->graphics, 0, 0, 'H', 1));
  EXPECT_EQ(pc->graphics.GetPixel(630, 0), 0);
  EXPECT_EQ(pc->graphics.GetPixel(639, 7), 0);
  Write(*pc, "\a\b\r\n");
  EXPECT_TRUE(std::all_of(pc->console.video_memory.begin(), pc->console.video_memory.end(),
                          [](uint8_t b) { return b == 0x42; }));
}

TEST(BiosConsole, ScrollMovesTheFrameUpOneCellRow) {
  auto pc = GraphicsMachine(0);
  pc->graphics.SetScreenPixel(5, 100, 2);
  // This pixel is in the bottom cell row, so the final loop also proves that the row is blanked
  // after its contents have moved up.
  pc->graphics.SetScreenPixel(5, 199, 3);
  ConsoleGotoXY(*pc, 40, 25);
  Write(*pc, "Q");
  EXPECT_EQ(pc->graphics.GetPixel(5, 92), 2);
  EXPECT_EQ(pc->graphics.GetPixel(5, 100), 0);
  // The Q is drawn in cell (39, 24) and carried to row 23 by the scroll it causes.
  EXPECT_TRUE(CellShows(pc->graphics, 39, 23, 'Q', 3));
  for (int y = 192; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pc->graphics.GetPixel(x, y), 0);
  }
}

TEST(BiosConsole, ClearScreenBlanksEveryPixelAndHomesTheCursor) {
  auto pc = GraphicsMachine(2);
  pc->graphics.SetViewPort(10, 10, 20, 20, true);
  // The marks are at opposite corners of the screen, outside the viewport, so a clear confined to
  // the viewport would leave them in the frame.
  pc->graphics.SetScreenPixel(319, 199, 3);
  pc->graphics.SetScreenPixel(0, 0, 3);
  pc->console.column = 12;
  pc->console.row = 9;
  ConsoleClearScreen(*pc);
  EXPECT_TRUE(std::all_of(pc->graphics.frame().begin(), pc->graphics.frame().end(),
                          [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(pc->console.column, 0);
  EXPECT_EQ(pc->console.row, 0);
}

TEST(BiosConsole, ACursorBeyondANarrowerGridContinuesOnTheNextRow) {
  auto pc = GraphicsMachine(4);
  ConsoleGotoXY(*pc, 61, 3);
  // The cursor is in column 60 of row 2 when the grid shrinks to 40 columns. The next character
  // wraps before it is drawn, so it appears at the start of row 3 and leaves the cursor in column
  // 1.
  pc->graphics.SetGraphMode(1);
  Write(*pc, "K");
  EXPECT_TRUE(CellShows(pc->graphics, 0, 3, 'K', 3));
  EXPECT_EQ(pc->console.column, 1);
  EXPECT_EQ(pc->console.row, 3);
}

}  // namespace
}  // namespace lectern::platform
