/*
 * Builds small BDF fonts from rows of '#' and '.', imports them and checks the resulting font
 * record: glyph columns, widths, height, name and the mapping to code page 437. The fixture writes
 * the BDF text into a temporary folder, runs the import on that file and collects its warnings, so
 * a case needs only its characters, header and options. A glyph is a list of column bytes whose
 * lowest bit is the top row, which explains the limit of eight rows. The later cases feed in
 * damaged, cut or unsupported files, which must be refused with an error that names the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "font_fixtures.h"
#include "tools/fonts/font_convert.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

using testing::BdfChar;
using testing::BdfHeader;
using testing::ColumnsFrom;
using testing::ColumnsOf;
using testing::MakeBdf;

class BdfImport : public ::testing::Test {
 protected:
  // Writes the characters as fixture.bdf and imports it. Warnings go to the member list unless the
  // caller set a handler of its own; the file's name matters, as the font takes its name from it.
  store::FontFields Import(const std::vector<BdfChar>& chars, const BdfHeader& header = {},
                           FontImportOptions options = {}) {
    if (!options.warn) options.warn = [this](const std::string& line) { warnings.push_back(line); };
    return ImportFont(dir.Write("fixture.bdf", MakeBdf(chars, header)), options);
  }
  // Imports raw BDF text and returns the error's message. When the import succeeds it returns a
  // fixed text without the file's name, so a search for that name fails and prints what happened.
  // Exceptions of other types are not caught and fail the test.
  std::string ErrorOf(const std::string& bdf_text) {
    try {
      ImportFont(dir.Write("bad.bdf", bdf_text), {.warn = [](const std::string&) {}});
    } catch (const ToolError& error) {
      return error.what();
    }
    return "(no error)";
  }

  testing::FontTempDir dir;
  std::vector<std::string> warnings;
};

// Four blank pixels wide, which is where the four empty columns in the checks below come from.
const BdfChar kSpace{.encoding = 32, .rows = {"...."}};

// 'i' shrinks from 6 columns to the 3 that hold ink, but keeps its blank rows: its middle column
// has ink in rows 0 and 2 to 6, the byte 0x7D. The box corner has blank columns on its right too,
// and must keep them, or it would no longer join the character next to it.
TEST_F(BdfImport, GlyphsAreTrimmedToTheirInkWhileBoxAndBlockCharactersKeepTheCell) {
  const std::vector<std::string> box_corner = {"......", "......", "......", "###...",
                                               "..#...", "..#...", "..#...", "..#..."};
  const std::vector<std::string> line = {"......", "......", "......", "######",
                                         "......", "......", "......", "......"};
  const std::vector<std::string> block(8, "######");
  const store::FontFields font = Import({
      kSpace,
      {.encoding = 'i',
       .rows = {"..#...", "......", ".##...", "..#...", "..#...", "..#...", ".###..", "......"}},
      {.encoding = '.',
       .rows = {"......", "......", "......", "......", "......", "......", "....#.", "......"}},
      {.encoding = 0x2510, .rows = box_corner},  // ┐
      {.encoding = 0x2500, .rows = line},        // ─
      {.encoding = 0x2588, .rows = block},       // █
  });
  struct Case {
    uint8_t code;
    std::vector<std::string> expected_rows;
  };
  const Case cases[] = {
      {'i', {".#.", "...", "##.", ".#.", ".#.", ".#.", "###", "..."}},
      {'.', {".", ".", ".", ".", ".", ".", "#", "."}},
      {0xBF, box_corner},
      {0xC4, line},
      {0xDB, block},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColumnsOf(font, c.code), ColumnsFrom(c.expected_rows)) << "code " << int{c.code};
  }
  // A space has no ink to be trimmed to, so its width is kept as empty columns.
  EXPECT_EQ(ColumnsOf(font, ' '), std::vector<uint8_t>(4, 0));
  EXPECT_TRUE(warnings.empty());
}

// The order of precedence is the option, then the space's own advance, then the width of the
// font's bounding box. An option of 0 means that it was not given.
TEST_F(BdfImport, TheSpaceTakesItsAdvanceTheOptionOrTheBoundingBox) {
  const BdfChar letter{.encoding = 'x', .rows = {"#"}};
  struct Case {
    const char* what;
    std::vector<BdfChar> chars;
    int space_option_px;
    size_t expected_px;
  };
  const Case cases[] = {
      {"the space's own advance", {letter, {.encoding = 32, .rows = {"."}, .advance_px = 3}}, 0, 3},
      {"--space over the advance",
       {letter, {.encoding = 32, .rows = {"."}, .advance_px = 3}},
       5,
       5},
      {"no space glyph: the bounding box width", {letter}, 0, 6},
      {"a space drawn with no bitmap at all",
       {letter, {.encoding = 32, .rows = {}, .advance_px = 2}},
       0,
       2},
  };
  for (const Case& c : cases) {
    const store::FontFields font = Import(c.chars, {}, {.space_width_px = c.space_option_px});
    EXPECT_EQ(ColumnsOf(font, ' ').size(), c.expected_px) << c.what;
  }
  // The no-break space is a space too, and takes the same width.
  const store::FontFields font = Import(
      {letter, {.encoding = 0xA0, .rows = {"."}, .advance_px = 1}}, {}, {.space_width_px = 4});
  EXPECT_EQ(ColumnsOf(font, 255), std::vector<uint8_t>(4, 0));
}

TEST_F(BdfImport, ASpaceWithoutWidthIsRefused) {
  // None of the three sources gives a width here: no option, an advance of 0 and a bounding box 0
  // wide.
  EXPECT_THROW(
      Import({{.encoding = 32, .rows = {}, .advance_px = 0}, {.encoding = 'x', .rows = {"#"}}},
             {.width_px = 0}),
      ToolError);
}

TEST_F(BdfImport, CharactersAreMappedToCodePage437ByTheFontsCharacterSet) {
  // Each glyph is one column with its own pattern, so where it lands shows which it is.
  const auto one_column = [](int encoding, int pattern) {
    std::vector<std::string> rows;
    for (int row = 0; row < 8; ++row) rows.push_back((pattern >> row) & 1 ? "#" : ".");
    return BdfChar{.encoding = encoding, .rows = rows};
  };
  struct Case {
    const char* registry;
    const char* encoding;
    int source_code;
    uint8_t expected_code;  // 0: not imported
  };
  // The last case would become 0x41 if it were cut to a byte, and so land on 'A'; the check that
  // 'A' still has its own column 0x81 would catch that. Code 1 is a smiley in the code page fonts
  // but a control character in Unicode, so the character set decides.
  const Case cases[] = {
      {"ISO10646", "1", 0x00E9, 0x82},  // é
      {"ISO10646", "1", 0x2591, 0xB0},  // ░
      {"ISO10646", "1", 0x263A, 0x01},  // ☺
      {"ISO10646", "1", 0x0416, 0},     // Ж has no place in the code page
      {"ISO10646", "1", 0x0001, 0},     // a control character, not the smiley
      {"", "", 0x00E9, 0x82},           // no registry: taken as Unicode
      {"ISO8859", "1", 0xE9, 0x82},
      {"IBM", "CP437", 0x82, 0x82},
      {"MICROSOFT-CP437", "0", 0x01, 0x01},
      {"IBM", "CP437", 0x141, 0},
  };
  for (const Case& c : cases) {
    const store::FontFields font =
        Import({kSpace, one_column('A', 0x81), one_column(c.source_code, 0x5A)},
               {.registry = c.registry, .encoding = c.encoding});
    const std::string what = std::string(c.registry) + " " + std::to_string(c.source_code);
    EXPECT_EQ(ColumnsOf(font, 'A'), std::vector<uint8_t>{0x81}) << what;
    if (c.expected_code == 0) {
      // Entry 256 is the end of the last glyph and thus the total of columns: 4 for the space and
      // 1 for 'A'. One more would mean that the character landed somewhere after all.
      EXPECT_EQ(font.GlyphStart[256], 4 + 1) << what;  // only the space and 'A'
    } else {
      EXPECT_EQ(ColumnsOf(font, c.expected_code), std::vector<uint8_t>{0x5A}) << what;
    }
  }
}

TEST_F(BdfImport, GlyphRowsSitInTheCellAndTheHeightIsTheCells) {
  struct Case {
    const char* what;
    int ascent_px, descent_px, top_row, rows;
    uint8_t expected_column;
    uint8_t expected_height;
  };
  // Height is ascent plus descent, while a glyph stores eight rows at most. In the second case the
  // ink covers rows 1 to 8 of a cell of 10, so it moves up by one to fill 0 to 7, giving 0xFF; in
  // the third, rows -1 to 1 move down to 0 to 2, giving 0x07. The first needs no move: rows 2 to 7
  // are 0xFC.
  const Case cases[] = {
      {"a descender reaches the last row", 6, 2, 2, 6, 0xFC, 8},
      {"ink below row 8 of a taller cell moves up", 8, 2, 1, 8, 0xFF, 10},
      {"ink above the cell moves down", 5, 1, -1, 3, 0x07, 6},
      {"a small font keeps its small line height", 4, 1, 0, 2, 0x03, 5},
  };
  for (const Case& c : cases) {
    const store::FontFields font = Import(
        {kSpace,
         {.encoding = '|', .rows = std::vector<std::string>(c.rows, "#"), .top_row = c.top_row}},
        {.ascent_px = c.ascent_px, .descent_px = c.descent_px});
    EXPECT_EQ(ColumnsOf(font, '|'), std::vector<uint8_t>{c.expected_column}) << c.what;
    EXPECT_EQ(font.Height, c.expected_height) << c.what;
  }
  // An explicit line height replaces the one worked out from ascent and descent.
  const store::FontFields font =
      Import({kSpace, {.encoding = '|', .rows = {"#"}}}, {}, {.line_height_px = 12});
  EXPECT_EQ(font.Height, 12);
}

TEST_F(BdfImport, GlyphsTallerThanEightRowsAreRefused) {
  struct Case {
    std::vector<BdfChar> chars;
    const char* expected;
  };
  // The span is measured over the glyphs together, not one by one: 'a' covers rows 0 to 7 and 'b'
  // rows 2 to 9, so each has 8 but together they need 10. The message singles out a character only
  // where it is too tall alone.
  const Case cases[] = {
      {{kSpace, {.encoding = '|', .rows = std::vector<std::string>(9, "#")}},
       "span 9 rows (U+007C | alone has 9); a font holds 8 rows"},
      {{kSpace,
        {.encoding = 'a', .rows = std::vector<std::string>(8, "#")},
        {.encoding = 'b', .rows = std::vector<std::string>(8, "#"), .top_row = 2}},
       "span 10 rows; a font holds 8 rows"},
  };
  for (const Case& c : cases) {
    try {
      Import(c.chars, {.ascent_px = 8, .descent_px = 2});
      // Needed because the check on the message sits in the handler, which is not run when nothing
      // is thrown.
      ADD_FAILURE() << "no error for " << c.expected;
    } catch (const ToolError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
  }
}

TEST_F(BdfImport, WhenColumnsRunOutTheLastCharactersOfTheKeepOrderAreLeftOut) {
  // 255 glyphs of 8 full columns: 2040 columns, more than the 1801 a font holds.
  std::vector<BdfChar> chars;
  for (int code = 1; code < 256; ++code) {
    if (code == ' ') {
      chars.push_back({.encoding = 32, .rows = {"........"}});
    } else if (code == 4) {
      chars.push_back({.encoding = 4, .rows = {"#"}});  // narrow, but after the first left out
    } else {
      chars.push_back({.encoding = code, .rows = std::vector<std::string>(8, "########")});
    }
  }
  const store::FontFields font =
      Import(chars, {.width_px = 8, .registry = "IBM", .encoding = "CP437"});
  // Kept in order: 32-126, 176-223, 128-175, 224-255 (1784 columns), then 1 and 2 (1800).
  for (const int code : {32, 126, 176, 223, 128, 175, 224, 255, 1, 2}) {
    EXPECT_EQ(ColumnsOf(font, static_cast<uint8_t>(code)).size(), 8u) << code;
  }
  // Characters left out are empty glyphs in the font. Code 3 would bring the total to 1808, past
  // the limit; code 4 would fit in the last free column, but the import does not go on to fill
  // gaps.
  for (const int code : {3, 4, 31, 127}) {
    EXPECT_TRUE(ColumnsOf(font, static_cast<uint8_t>(code)).empty()) << code;
  }
  EXPECT_EQ(font.GlyphStart[256], 1800);
  // One warning covers all the characters left out: 3 to 31 are 29, and 127 makes 30.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("left out 30 characters that did not fit in 1801 columns: 3-31 ♥♦♣"),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[0].find(", 127 ⌂"), std::string::npos) << warnings[0];
}

// A damaged file is refused as a whole, named in the message, whatever is wrong in it.
TEST_F(BdfImport, DamagedFilesAreRefusedNamingTheFile) {
  const std::string head = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 -1\nCHARS 1\n";
  struct Case {
    std::string text;
    std::string what;  // the fault
  };
  // The cases go from a file that is no font at all to faults in the header, the bitmap rows and
  // the nesting of characters. A row of 12 pixels takes two whole bytes, hence the 4 hexadecimal
  // digits in one of them.
  const Case cases[] = {
      {"hello\n", "not a BDF font"},
      {"STARTFONT 2.1\nCHARS 1\nSTARTCHAR A\n", "no FONTBOUNDINGBOX before the characters"},
      {head + "STARTCHAR A\nENCODING 65\nBBX 8 x 0 0\n", "expected a number after BBX, found 'x'"},
      {head + "STARTCHAR A\nENCODING 65\nBBX 8 2 0 0\nBITMAP\nFF\nZZ\nENDCHAR\nENDFONT\n",
       "bitmap row 'ZZ' of character A is not hexadecimal"},
      {head + "STARTCHAR A\nENCODING 65\nBBX 12 1 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n",
       "bitmap row 'FF' of character A needs 4 hexadecimal digits"},
      {head + "STARTCHAR A\nENCODING 65\nBBX 8 2 0 0\nBITMAP\nFF\nENDCHAR\nENDFONT\n",
       "character A has 1 of the 2 bitmap rows of its BBX"},
      {head + "STARTCHAR A\nENCODING 65\nBBX 8 1 0 0\nBITMAP\nFF\n80\nENDCHAR\nENDFONT\n",
       "character A has more bitmap rows than the 1 of its BBX"},
      {head + "STARTCHAR A\nENCODING 65\nBBX 8 1 0 0\nSTARTCHAR B\n",
       "STARTCHAR inside character A (from line 4), which has no ENDCHAR"},
      {head + "STARTCHAR A\nENCODING 65\n", "the file ends inside character A (from line 4)"},
      {head + "STARTCHAR A\nENCODING 65\nBBX -1 1 0 0\n",
       "a bounding box of -1 x 1 pixels cannot be read"},
      {head + "STARTCHAR A\nENCODING 65\nENDCHAR\n", "the file ends before ENDFONT"},
      {head + "STARTCHAR A\nENCODING 65\nDWIDTH 2000000000 0\n",
       "an advance of 2000000000 pixels cannot be read"},
      {head + "STARTCHAR A\nENCODING 65\nBBX 8 2 0 0\nBITMAP\nFF\nSTARTCHAR B\n",
       "STARTCHAR inside character A (from line 4), which has no ENDCHAR"},
      // An ascent this large would overflow the cell height it is added into.
      {"STARTFONT 2.1\nSTARTPROPERTIES 2\nFONT_ASCENT 2147483647\n",
       "a FONT_ASCENT of 2147483647 pixels cannot be read"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.text);
    // Holds for the text that stands for "no error" too: it lacks the file's name, so a damaged
    // file that was accepted fails here.
    EXPECT_NE(error.find("bad.bdf: "), std::string::npos) << c.what << ": " << error;
  }
}

// A cut font is refused naming the file, or read as far as it goes (the font library repairs
// some cuts); the whole one is read. The sanitizer build also sees that no cut is read past.
TEST_F(BdfImport, EveryCutOfAFontIsReadOrRefusedWithoutReadingPastIt) {
  const std::string whole = MakeBdf({kSpace, {.encoding = 'o', .rows = {"###", "#.#", "###"}}});
  // Goes from the empty file up to and including the whole one, which is the size that may not be
  // refused.
  for (size_t size = 0; size <= whole.size(); ++size) {
    SCOPED_TRACE(std::to_string(size) + " of " + std::to_string(whole.size()) + " bytes");
    // A buffer of exactly the cut's size, so that reading past it is caught.
    try {
      ImportFont(dir.Write("cut.bdf", whole.substr(0, size)), {.warn = [](const std::string&) {}});
    } catch (const ToolError& error) {
      EXPECT_LT(size, whole.size()) << "the whole font was refused: " << error.what();
      EXPECT_NE(std::string(error.what()).find("cut.bdf: "), std::string::npos) << error.what();
    }
  }
}

TEST_F(BdfImport, FontsInOtherCharacterSetsAreRefused) {
  // A character set that is named but not supported is an error, whereas a font that names none is
  // read as Unicode, as the mapping test shows.
  const std::string error = ErrorOf(MakeBdf({kSpace}, {.registry = "KOI8", .encoding = "R"}));
  EXPECT_NE(error.find("bad.bdf: the font's characters are in KOI8-R"), std::string::npos) << error;
}

TEST_F(BdfImport, TheNameIsTheOptionsOrTheFilesAndAtMostTwelveCharacters) {
  // The name is given in code page 437 bytes. The literal is split after \xE1 because the 'e' that
  // follows is a hexadecimal digit and would be read as part of the escape.
  EXPECT_EQ(Import({kSpace}, {},
                   {.font_name = "Gr\x81\xE1"
                                 "e"})
                .FontName,
            "Gr\x81\xE1"
            "e");
  EXPECT_EQ(Import({kSpace}).FontName, "fixture");
  // Calls the import directly, since the helper fixes the file's name. The ö becomes one byte,
  // 0x94, so the cut after 12 counts characters of the code page and not bytes of the UTF-8 file
  // name.
  EXPECT_EQ(ImportFont(dir.Write("Zwölf-Zeichen-und-mehr.bdf", MakeBdf({kSpace})), {}).FontName,
            "Zw\x94lf-Zeiche");  // the file's stem in code page 437, cut to 12
  // 13 characters: a name from the option that is too long is refused, while one taken from the
  // file is cut.
  EXPECT_THROW(Import({kSpace}, {}, {.font_name = "thirteen char"}), ToolError);
}

}  // namespace
}  // namespace lectern::tools
