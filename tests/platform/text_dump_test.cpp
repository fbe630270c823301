#include "platform/text_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adapter_font.h"
#include "platform/cp437.h"
#include "platform/machine.h"

namespace lectern::platform {
namespace {

std::vector<std::string> Lines(const std::string& dump) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(dump.substr(start, end - start));
  }
  EXPECT_EQ(start, dump.size()) << "the dump does not end with a line end";
  return lines;
}

struct Pixel {
  int dx, dy;
};

// The first pixel of a glyph, in reading order, that is lit (or unlit).
Pixel FirstPixel(uint8_t code, bool lit) {
  const auto glyph = AdapterGlyph(code);
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      if (((glyph[dy] >> (7 - dx)) & 1) == lit) return {dx, dy};
    }
  }
  return {0, 0};
}

void PutCells(Machine& pc, int column, int row, std::basic_string_view<uint8_t> codes) {
  for (const uint8_t code : codes) {
    pc.console.video_memory[(row * kTextColumns + column++) * 2] = code;
  }
}

// Draws an adapter glyph into a cell of the graphics console grid, as the BIOS would.
void DrawGlyph(Machine& pc, int column, int row, uint8_t code, int colour) {
  const auto glyph = AdapterGlyph(code);
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const bool lit = (glyph[dy] >> (7 - dx)) & 1;
      pc.graphics.SetScreenPixel(column * 8 + dx, row * 8 + dy, lit ? colour : 0);
    }
  }
}

void ShowGraphics(Machine& pc, int mode) {
  pc.graphics.InitGraph(mode);
  pc.console.output = ConsoleOutput::Bios;
}

TEST(TextDump, TextModeGivesTwentyFiveRowsOfVideoMemoryInUtf8) {
  Machine pc;
  using Bytes = std::basic_string<uint8_t>;
  PutCells(pc, 0, 0, Bytes{'H', 'i', 0, '!', ' ', ' ', 0, 0});  // blanks inside stay
  PutCells(pc, 0, 1, Bytes{0x01, 0x1B, 0x7F, 0x82, 0xDB});      // glyph bytes
  PutCells(pc, 79, 2, Bytes{'z'});                              // the last column is read
  PutCells(pc, 3, 24, Bytes{0xE1, 0xFF});                       // the bottom row
  pc.console.video_memory[1] = 0x1F;                            // attributes do not show
  const auto lines = Lines(TextDump(pc));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "Hi !");
  EXPECT_EQ(lines[1], "☺←⌂é█");
  EXPECT_EQ(lines[2], std::string(79, ' ') + "z");
  // 255 is kept as the no-break space it stands for, so the dump still tells it from a blank.
  EXPECT_EQ(lines[24], "   ß\u00A0");
  for (int row = 3; row < 24; ++row) EXPECT_EQ(lines[row], "") << row;
}

TEST(TextDump, TextModeIgnoresTheFrameBufferUntilTheBiosConsoleDraws) {
  Machine pc;
  pc.graphics.InitGraph(1);
  DrawGlyph(pc, 0, 0, 'G', 3);
  PutCells(pc, 0, 0, std::basic_string<uint8_t>{'T'});
  EXPECT_EQ(Lines(TextDump(pc))[0], "T");
  pc.console.output = ConsoleOutput::Bios;
  EXPECT_EQ(Lines(TextDump(pc))[0], "G");
}

TEST(TextDump, GraphicsModeReadsGlyphsInOneColourOnPixelZero) {
  struct Case {
    const char* what;
    int mode;
    int colour;
  };
  for (const Case c : {Case{"colour 3 in mode 1", 1, 3}, Case{"colour 1 in mode 0", 0, 1},
                       Case{"colour 2 in mode 3", 3, 2}, Case{"two-colour mode", 4, 1}}) {
    SCOPED_TRACE(c.what);
    Machine pc;
    ShowGraphics(pc, c.mode);
    const int columns = pc.graphics.GetMaxX() == 639 ? 80 : 40;
    DrawGlyph(pc, 0, 0, 'A', c.colour);
    DrawGlyph(pc, 2, 0, 0x03, c.colour);  // a heart: the glyph bytes come back as their Unicode
    DrawGlyph(pc, columns - 1, 5, 'Z', c.colour);
    DrawGlyph(pc, 4, 24, 0xC9, c.colour);
    const auto lines = Lines(TextDump(pc));
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "A ♥");
    EXPECT_EQ(lines[5], std::string(columns - 1, ' ') + "Z");
    EXPECT_EQ(lines[24], "    ╔");
  }
}

TEST(TextDump, GraphicsCellsThatAreNotOneGlyphShowAQuestionMark) {
  Machine pc;
  ShowGraphics(pc, 1);
  DrawGlyph(pc, 0, 0, 'A', 3);  // reference: a proper glyph

  const Pixel lit = FirstPixel('A', true);
  const Pixel unlit = FirstPixel('A', false);
  DrawGlyph(pc, 1, 0, 'A', 3);  // two colours in one glyph
  pc.graphics.SetScreenPixel(8 + lit.dx, lit.dy, 1);
  DrawGlyph(pc, 2, 0, 'A', 2);  // a glyph with one pixel missing
  pc.graphics.SetScreenPixel(16 + lit.dx, lit.dy, 0);
  DrawGlyph(pc, 3, 0, 'A', 1);  // a glyph with one pixel too many, in its own colour
  pc.graphics.SetScreenPixel(24 + unlit.dx, unlit.dy, 1);

  // A glyph drawn half a cell off the grid fills none of the cells it touches.
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const bool on = (AdapterGlyph('H')[dy] >> (7 - dx)) & 1;
      pc.graphics.SetScreenPixel(36 + dx, dy, on ? 3 : 0);
    }
  }

  // A cell of pixel 2 everywhere is the full block in that colour; a single stray pixel is no
  // character.
  for (int y = 8; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) pc.graphics.SetScreenPixel(x, y, 2);
  }
  pc.graphics.SetScreenPixel(8 + 4, 8 + 4, 3);

  const auto lines = Lines(TextDump(pc));
  EXPECT_EQ(lines[0], "A?????");
  EXPECT_EQ(lines[1], "█?");
}

TEST(TextDump, EveryAdapterGlyphReadsBackAsACharacterWithThatGlyph) {
  // All 256 glyphs on the 80-column grid. Where the font draws several codes alike, the dump
  // shows one that looks the same: a printable character when one of them is (so the empty glyph
  // is a blank), otherwise the lowest code.
  Machine pc;
  ShowGraphics(pc, 4);
  for (int code = 0; code < 256; ++code) DrawGlyph(pc, code % 64, code / 64, code, 1);
  const auto lines = Lines(TextDump(pc));
  ASSERT_EQ(lines.size(), 25u);
  const auto same_glyph = [](int a, int b) {
    return std::ranges::equal(AdapterGlyph(static_cast<uint8_t>(a)),
                              AdapterGlyph(static_cast<uint8_t>(b)));
  };
  for (int row = 0; row < 4; ++row) {
    std::string line = lines[row];
    size_t pos = 0;
    for (int i = 0; i < 64; ++i) {
      const int code = row * 64 + i;
      SCOPED_TRACE(code);
      if (pos >= line.size()) {
        // Cut off as a trailing blank: only an empty glyph may end a line early.
        EXPECT_TRUE(same_glyph(code, ' '));
        continue;
      }
      const auto ch = NextUtf8(line, pos);
      ASSERT_TRUE(ch.has_value());
      const auto shown = UnicodeToCp437(*ch);
      ASSERT_TRUE(shown.has_value());
      EXPECT_TRUE(same_glyph(*shown, code));
      int expected = -1;
      for (int other = 0; other < 256 && expected < 0; ++other) {
        if (other >= 32 && other <= 126 && same_glyph(other, code)) expected = other;
      }
      for (int other = 0; other < 256 && expected < 0; ++other) {
        if (same_glyph(other, code)) expected = other;
      }
      EXPECT_EQ(*shown, expected);
    }
  }
  // Printable characters are their own.
  std::string printable;
  for (int code = 64; code < 128; ++code) AppendUtf8(printable, Cp437ToUnicode(code));
  EXPECT_EQ(lines[1], printable);
}

}  // namespace
}  // namespace lectern::platform
