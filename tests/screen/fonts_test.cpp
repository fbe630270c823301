// Own fonts: loading the FONTS file into its slots, selecting a font, widths, and drawing a
// character column by column, checked pixel by pixel on the graphics screen.
#include "screen/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/scripted_screen.h"
#include "platform/errors.h"
#include "screen/text_output.h"
#include "store/font_record.h"

namespace lectern::screen {
namespace {

using store::FontFields;
using store::FontWithGlyphs;
using store::Glyph;

std::vector<uint8_t> FontsFile(const std::vector<FontFields>& fonts) {
  std::vector<uint8_t> bytes;
  for (const FontFields& font : fonts) {
    const std::vector<uint8_t> record = store::BuildFontRecord(font);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// A small font: a space of 3 columns, 'A' of two columns (rows 0 and 0 to 1), the line
// characters ─ ┌ ┐ of three columns with a line in row 3, and character 255 of two columns.
FontFields SmallFont(uint8_t height = 10) {
  return FontWithGlyphs(
      "SMALL", height,
      {Glyph{' ', {0, 0, 0}}, Glyph{'A', {0x01, 0x03}}, Glyph{0xC4, {0x08, 0x08, 0x08}},
       Glyph{0xDA, {0xF0, 0x08, 0x08}}, Glyph{0xBF, {0x08, 0x08, 0xF0}}, Glyph{255, {0xFF, 0xFF}}});
}

// The graphics screen in mode 4 with fonts loaded from memory and font 1 selected with the given
// spacing, ink 1 on paper 0.
class OwnFont : public ::testing::Test {
 protected:
  void Load(const std::vector<FontFields>& fonts, uint8_t spacing = 1) {
    bench.StartGraphics(4);
    files.Add("LESSON/FONTS", FontsFile(fonts));
    LoadFonts(table, display, files, "LESSON/FONTS");
    SelectFont(table, display, 1, spacing, 1, 0);
  }

  // The columns from x on that have a pixel set, as one string of '#' and '.' per column, rows
  // 0 to 7 from y down read as a bit mask (bit j for row j).
  std::vector<int> Columns(int x, int y, int count) const {
    std::vector<int> columns;
    for (int i = 0; i < count; ++i) {
      int bits = 0;
      for (int j = 0; j < 8; ++j) bits |= bench.pc.graphics.GetPixel(x + i, y + j) << j;
      columns.push_back(bits);
    }
    return columns;
  }

  testing::ScriptedScreen bench;
  WindowStacks& stacks = bench.stacks;
  Display display{bench.stacks, bench.s, bench.pc};
  platform::MemoryFiles files;
  FontTable table;
};

TEST_F(OwnFont, LoadsEveryRecordIntoItsSlotAndSelectsFontOne) {
  FontFields second = SmallFont(7);
  second.FontName = "SECOND";
  Load({SmallFont(), second});
  EXPECT_TRUE(bench.s.FontsPresent);
  EXPECT_EQ(bench.s.CurrentFont, 1);
  EXPECT_EQ(bench.s.LineHeight, 10);
  EXPECT_EQ(bench.s.CharSpacing, 1);
  EXPECT_EQ(store::ParseFontRecord(table.slots[1]).FontName, "SECOND");
  // Slots without a record are as start-up made them: named by their digit, 8 high, no glyphs.
  const FontFields third = store::ParseFontRecord(table.slots[2]);
  EXPECT_EQ(third.FontName, "3");
  EXPECT_EQ(third.Height, 8);
  EXPECT_EQ(third.GlyphStart[256], 0);
  // 639 pixels over a space of 3 + 1 columns: 159.75, rounded.
  EXPECT_EQ(bench.s.ScreenColumns, 160);
  SelectFont(table, display, 2, 0, 1, 0);
  EXPECT_EQ(bench.s.LineHeight, 7);
  EXPECT_EQ(bench.s.ScreenColumns, 213);  // 639 / 3
}

TEST_F(OwnFont, AFontsFileThatCannotBeReadWholeIsFatal) {
  bench.StartGraphics(4);
  std::vector<uint8_t> cut = FontsFile({SmallFont()});
  cut.pop_back();
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, cut}) {
    files.Add("LESSON/FONTS", bytes);
    EXPECT_THROW(LoadFonts(table, display, files, "LESSON/FONTS"), platform::FatalError)
        << bytes.size();
  }
}

TEST_F(OwnFont, FontsPastTheFourthHaveNoSlotAndAreLeftUnread) {
  std::vector<FontFields> fonts(6, SmallFont());
  fonts[3].FontName = "FOURTH";
  fonts[4].FontName = "FIFTH";
  std::vector<uint8_t> bytes = FontsFile(fonts);
  bytes.resize(bytes.size() - 5);  // the sixth is cut short, and is not read either
  bench.StartGraphics(4);
  files.Add("LESSON/FONTS", bytes);
  LoadFonts(table, display, files, "LESSON/FONTS");
  EXPECT_EQ(store::ParseFontRecord(table.slots[3]).FontName, "FOURTH");
  EXPECT_EQ(bench.s.CurrentFont, 1);
}

TEST_F(OwnFont, DrawsGlyphColumnsThenBlankSpacingColumns) {
  Load({SmallFont()}, 2);
  WriteAt(bench.s, bench.pc, 1, 1, "AA");
  EXPECT_EQ(Columns(0, 0, 9), (std::vector<int>{1, 3, 0, 0, 1, 3, 0, 0, 0}));
  EXPECT_EQ(CharWidth(bench.s, 'A'), 4);
  EXPECT_EQ(TextWidth(bench.s, "AA"), 8);
  EXPECT_EQ(bench.pc.graphics.GetX(), 8);
}

TEST_F(OwnFont, LineCharactersJoinAcrossTheirSpacingAndRightArmsStopOneShort) {
  Load({SmallFont()}, 2);
  // ┌ drawn one column short (its spacing column repeats its last column), then ─ with both
  // spacing columns repeating its line, then ┐, which is no line character: blank spacing.
  WriteAt(bench.s, bench.pc, 1, 1, "\xDA\xC4\xBF");
  EXPECT_EQ(Columns(0, 0, 13), (std::vector<int>{0xF0, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
                                                 0x08, 0x08, 0x08, 0xF0, 0}));
  EXPECT_EQ(bench.pc.graphics.GetX(), 4 + 5 + 5);
}

TEST_F(OwnFont, CharacterTwoFiftyFiveHasNoSpacingAndAFixedWidthOverridesTheGlyph) {
  Load({SmallFont()}, 3);
  WriteAt(bench.s, bench.pc, 1, 1, "\xFF");
  EXPECT_EQ(bench.pc.graphics.GetX(), 2);
  bench.s.FixedGlyphWidth = 4;  // as the line editor's cursor does: first column + 4
  DrawText(bench.s, bench.pc, 0, 20, "A");
  EXPECT_EQ(bench.pc.graphics.GetX(), 5);
  EXPECT_EQ(Columns(0, 20, 6), (std::vector<int>{1, 3, 0, 0, 0, 0}));
}

TEST_F(OwnFont, OpaqueTextPaintsItsPaperAndTransparentTextLeavesTheScreen) {
  Load({SmallFont()}, 1);
  bench.pc.graphics.SetFillStyle(1, 1);
  bench.pc.graphics.Bar(0, 0, 20, 20);  // every pixel set, ink 1 on paper 0 selected
  WriteAt(bench.s, bench.pc, 1, 1, "A");
  EXPECT_EQ(Columns(0, 0, 3), (std::vector<int>{0xFF, 0xFF, 0xFF}));
  WriteOpaque(bench.s, bench.pc, 1, 2, "A");
  EXPECT_EQ(Columns(0, 10, 3), (std::vector<int>{0x01, 0x03, 0x00}));
}

TEST_F(OwnFont, AFontWhoseSpaceHasNoWidthIsNotUsedButItsHeightStays) {
  Load({FontWithGlyphs("NOSPACE", 12, {Glyph{'A', {1}}})}, 0);
  EXPECT_EQ(bench.s.CurrentFont, 0);
  EXPECT_EQ(bench.s.LineHeight, 12);
  EXPECT_EQ(bench.s.ScreenColumns, 80);  // the adapter's 8-pixel space
}

TEST_F(OwnFont, InTextModeSelectingAFontLeavesTheColumnsAndTheAdapterForm) {
  files.Add("LESSON/FONTS", FontsFile({SmallFont()}));
  LoadFonts(table, display, files, "LESSON/FONTS");
  EXPECT_EQ(bench.s.CurrentFont, 1);
  EXPECT_EQ(bench.s.LineHeight, 10);
  EXPECT_EQ(bench.s.ScreenColumns, 80);
  EXPECT_FALSE(OwnFontActive(bench.s));
  EXPECT_EQ(CharWidth(bench.s, 'A'), 8);
}

// Columns off the screen are passed over without drawing, but count as drawn ones do: text that
// starts left of the screen shows its visible part in place, and a row partly above the screen
// shows the rows that are on it.
TEST_F(OwnFont, TextPartlyOffTheScreenShowsItsVisiblePartAndMovesOnAsDrawn) {
  Load({SmallFont()}, 2);
  DrawText(bench.s, bench.pc, -5, 0, "AA");  // the second A's columns at -1 to 2
  EXPECT_EQ(Columns(0, 0, 4), (std::vector<int>{3, 0, 0, 0}));
  EXPECT_EQ(bench.pc.graphics.GetX(), 3);
  DrawText(bench.s, bench.pc, 20, -7, "\xDA");  // only its lowest row, 7, is on the screen
  EXPECT_EQ(Columns(20, 0, 2), (std::vector<int>{1, 0}));
  DrawText(bench.s, bench.pc, 30, -8, "\xDA\xDA");
  DrawText(bench.s, bench.pc, 40, 200, "\xDA\xDA");
  EXPECT_EQ(bench.pc.graphics.GetX(), 48);
  for (const int x : {30, 40}) EXPECT_EQ(Columns(x, 0, 8), std::vector<int>(8, 0)) << x;
  EXPECT_EQ(Columns(40, 192, 8), std::vector<int>(8, 0));
}

// Starts that point past the bitmap or go backwards draw blank or nothing, never from outside
// the font (the sanitizer build would see a read past the record).
TEST_F(OwnFont, DamagedGlyphStartsNeverReadOutsideTheFont) {
  FontFields font = SmallFont();
  font.GlyphStart['A'] = 1800;
  font.GlyphStart['A' + 1] = 65535;  // runs far past the bitmap and the screen
  font.GlyphStart[0xC4] = 60000;
  font.GlyphStart[0xC5] = 50;  // backwards
  font.GlyphStart[0xC6] = 0;
  // ═ with no columns at 0: its spacing columns would repeat the column before the bitmap.
  font.GlyphStart[0xCD] = 0;
  font.GlyphStart[0xCE] = 0;
  Load({font}, 7);
  WriteOpaque(bench.s, bench.pc, 1, 1, "A\xC4\xC5");
  WriteOpaque(bench.s, bench.pc, 1, 2, "\xCD");
  EXPECT_EQ(Columns(0, 10, 8), (std::vector<int>(8, 0)));
  EXPECT_EQ(bench.pc.graphics.GetX(), 7);
}

class NoFontsFile : public ::testing::TestWithParam<uint8_t> {};

TEST_P(NoFontsFile, AnyFontButZeroSaysSoAndFallsBackToTheAdapter) {
  const uint8_t font = GetParam();
  testing::ScriptedScreen bench("dump:box");  // the message blinks until a key; none comes
  bench.StartGraphics(4);
  Display display{bench.stacks, bench.s, bench.pc};
  FontTable table;
  platform::MemoryFiles files;
  LoadFonts(table, display, files, "LESSON/FONTS");
  EXPECT_FALSE(bench.s.FontsPresent);
  EXPECT_EQ(bench.s.CurrentFont, 0);
  try {
    SelectFont(table, display, font, 2, 15, 0);
  } catch (const platform::RunEnded&) {
    // The script ran out while the message waited for a key.
  }
  ASSERT_EQ(bench.outputs.captures.size(), 1u) << int{font};
  EXPECT_NE(bench.outputs.captures[0].lines[1].find("FONTS not present"), std::string::npos)
      << int{font};
  EXPECT_EQ(bench.s.CurrentFont, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, NoFontsFile,
                         ::testing::Values(uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{4},
                                           uint8_t{5}, uint8_t{6}, uint8_t{7}, kKeepFont));

}  // namespace
}  // namespace lectern::screen
