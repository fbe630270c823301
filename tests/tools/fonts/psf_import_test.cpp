#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "font_fixtures.h"
#include "tools/fonts/font_convert.h"
#include "tools/fonts/psf_font.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

using testing::ColumnsFrom;
using testing::ColumnsOf;
using testing::Gzip;
using testing::MakePsf1;
using testing::MakePsf2;
using testing::PsfGlyph;

// Ink lies in columns 1 to 4 of 8, with blank columns on both sides, so a glyph kept at full width
// cannot pass for a trimmed one.
const std::vector<std::string> kLetter = {"........", "..##....", ".#..#...", ".####...",
                                          ".#..#...", ".#..#...", "........", "........"};
const std::vector<std::string> kLine = {"........", "........", "........", "########",
                                        "........", "........", "........", "........"};

class PsfImport : public ::testing::Test {
 protected:
  store::FontFields Import(const std::string& name, const std::vector<uint8_t>& bytes) {
    return ImportFont(
        dir.Write(name, bytes),
        {.font_name = "T", .warn = [this](const std::string& line) { warnings.push_back(line); }});
  }
  testing::FontTempDir dir;
  std::vector<std::string> warnings;
};

std::vector<uint8_t> Trimmed() {
  // The letter's rows cut to its inked columns 1 to 4.
  std::vector<std::string> rows;
  for (const std::string& row : kLetter) rows.push_back(row.substr(1, 4));
  return ColumnsFrom(rows);
}

TEST_F(PsfImport, AFontWithoutATableIsTakenInCodePageOrder) {
  std::vector<PsfGlyph> glyphs(256);
  glyphs['A'].rows = kLetter;
  glyphs[0xC4].rows = kLine;
  const store::FontFields font = Import("plain.psf", MakePsf1(glyphs, 8, false));
  EXPECT_EQ(ColumnsOf(font, 'A'), Trimmed());
  EXPECT_EQ(ColumnsOf(font, 0xC4), ColumnsFrom(kLine));  // the whole cell
  EXPECT_EQ(ColumnsOf(font, ' '), std::vector<uint8_t>(8, 0));
  // The blank places of the font are holes, not 8 columns of nothing each.
  EXPECT_TRUE(ColumnsOf(font, 'B').empty());
  // The last start is the total of columns, 28, which leaves nothing for the codes not checked
  // above.
  EXPECT_EQ(font.GlyphStart[256], 4 + 8 + 8 + 8);  // A, ─, the space and the no-break space
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(font.Height, 8);
}

TEST_F(PsfImport, TheUnicodeTableOfEitherVersionPlacesTheGlyphs) {
  // Glyph order differs from the code page; one glyph stands for two characters, one for a
  // character the code page lacks.
  const std::vector<PsfGlyph> glyphs = {
      {.rows = kLine, .unicode = {0x2500}},         // ─ -> C4h
      {.rows = kLetter, .unicode = {'A', 0x0391}},  // A and Greek Alpha -> 'A' only
      {.rows = {"#"}, .unicode = {0x0416}},         // Ж: nowhere
      {.rows = {}, .unicode = {' '}},
      {.rows = {"", "#"}, .unicode = {0x00E9, 0x00C9}},  // é and É: 82h and 90h
  };
  const std::vector<uint8_t> one_row_two = ColumnsFrom({".", "#"});
  for (const bool version2 : {false, true}) {
    const store::FontFields font = version2 ? Import("v2.psf", MakePsf2(glyphs, 8, 8, true))
                                            : Import("v1.psf", MakePsf1(glyphs, 8, true));
    const char* what = version2 ? "PSF2" : "PSF1";
    EXPECT_EQ(ColumnsOf(font, 0xC4), ColumnsFrom(kLine)) << what;
    EXPECT_EQ(ColumnsOf(font, 'A'), Trimmed()) << what;
    EXPECT_EQ(ColumnsOf(font, 0x82), one_row_two) << what;
    EXPECT_EQ(ColumnsOf(font, 0x90), one_row_two) << what;
    // 22 columns in all: the glyph of é and É is counted once for each code, while Alpha and Ж add
    // nothing.
    EXPECT_EQ(font.GlyphStart[256], 8 + 4 + 8 + 1 + 1) << what;  // ─, A, space, é, É
  }
}

TEST_F(PsfImport, APsf2FontOfAnyWidthGivesItsSpaceThatWidth) {
  const std::vector<PsfGlyph> glyphs = {{.rows = {}, .unicode = {' '}},
                                        {.rows = {"##########"}, .unicode = {'-'}}};
  const store::FontFields font = Import("wide.psf", MakePsf2(glyphs, 10, 6, true));
  EXPECT_EQ(ColumnsOf(font, ' ').size(), 10u);
  // Only the top row is inked, and the top row is bit 0, hence 0x01 in all ten columns.
  EXPECT_EQ(ColumnsOf(font, '-'), std::vector<uint8_t>(10, 0x01));
  EXPECT_EQ(font.Height, 6);
}

TEST_F(PsfImport, ACompressedFontImportsAsItsUncompressedSelf) {
  std::vector<PsfGlyph> glyphs(256);
  glyphs['A'].rows = kLetter;
  const std::vector<uint8_t> bytes = MakePsf1(glyphs, 8, false);
  EXPECT_EQ(Import("plain.psf.gz", Gzip(bytes)), Import("plain.psf", bytes));
}

TEST_F(PsfImport, DamagedOrUnsuitableFontsAreRefused) {
  std::vector<PsfGlyph> glyphs(256);
  glyphs['A'].rows = kLetter;
  const std::vector<uint8_t> whole = MakePsf1(glyphs, 8, false);
  std::vector<PsfGlyph> tall(256);
  tall['|'].rows = std::vector<std::string>(16, "...#....");
  std::vector<uint8_t> psf2 = MakePsf2({{.rows = kLetter, .unicode = {}}}, 8, 8, false);
  psf2[20] = 4;  // 4 bytes a glyph for 8 rows
  const std::vector<uint8_t> packed = Gzip(whole);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"other bytes", {'h', 'e', 'l', 'l', 'o'}, ": not a font that can be read"},
      {"a cut font", std::vector<uint8_t>(whole.begin(), whole.begin() + 100),
       ": the file ends inside the glyphs"},
      {"a cut header", {0x72, 0xB5, 0x4A, 0x86, 0, 0}, ": the file ends inside the PSF header"},
      {"glyphs smaller than their rows", psf2,
       ": each glyph has 4 bytes, too few for 8 x 8 pixels"},
      {"cut gzip data", std::vector<uint8_t>(packed.begin(), packed.begin() + 40),
       ": the gzip data is cut short"},
      {"a 16-row font", MakePsf1(tall, 16, false), ": the glyphs span 16 rows"},
  };
  for (const Case& c : cases) {
    try {
      Import("bad.psf", c.bytes);
      ADD_FAILURE() << "no error for " << c.what;
    } catch (const ToolError& error) {
      EXPECT_NE(std::string(error.what()).find("bad.psf" + c.expected), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

// A cut in the header or the glyphs is refused, with where it fell; once the glyphs are whole the
// font is read, and a cut Unicode table gives each glyph what the table holds up to the cut (its
// reader skips what it cannot use rather than refusing the font). The sanitizer build also sees
// that no cut is read past.
TEST_F(PsfImport, EveryCutOfAFontIsRefusedUntilItsGlyphsAreWholeThenReadWithTheTableItHolds) {
  const std::vector<PsfGlyph> glyphs = {{.rows = kLetter, .unicode = {'A', 0x00C5}},
                                        {.rows = kLine, .unicode = {0x2500}}};
  struct Font {
    std::vector<uint8_t> bytes;
    size_t magic_bytes, header_bytes;
  };
  for (const Font& f :
       {Font{MakePsf1(glyphs, 8, true), 2, 4}, Font{MakePsf2(glyphs, 8, 8, true), 4, 32}}) {
    const PsfFont whole = ParsePsfFont(f.bytes, "whole.psf");
    ASSERT_TRUE(whole.HasUnicodeTable());
    const size_t glyphs_end = f.header_bytes + whole.glyphs.size();
    size_t mapped_before = 0;
    for (size_t size = 0; size <= f.bytes.size(); ++size) {
      SCOPED_TRACE(std::to_string(size) + " of " + std::to_string(f.bytes.size()) + " bytes");
      const std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + static_cast<long>(size));
      if (size < glyphs_end) {
        const std::string expected = size < f.magic_bytes ? "cut.psf: not a PSF font"
                                     : size < f.header_bytes
                                         ? "cut.psf: the file ends inside the PSF header"
                                         : "cut.psf: the file ends inside the glyphs";
        try {
          ParsePsfFont(cut, "cut.psf");
          ADD_FAILURE() << "read";
        } catch (const ToolError& error) {
          EXPECT_EQ(error.what(), expected);
        }
        continue;
      }
      const PsfFont font = ParsePsfFont(cut, "cut.psf");
      EXPECT_EQ(font.glyph_count, whole.glyph_count);
      EXPECT_EQ(font.glyphs, whole.glyphs);
      ASSERT_EQ(font.unicode.size(), whole.unicode.size());
      size_t mapped = 0;
      for (size_t g = 0; g < font.unicode.size(); ++g) {
        const std::vector<char32_t>& have = font.unicode[g];
        const std::vector<char32_t>& all = whole.unicode[g];
        EXPECT_TRUE(have.size() <= all.size() && std::equal(have.begin(), have.end(), all.begin()))
            << "glyph " << g;
        mapped += have.size();
      }
      // The further the cut, the more of the table is read, up to all of it.
      EXPECT_GE(mapped, mapped_before);
      mapped_before = mapped;
      if (size == f.bytes.size()) {
        EXPECT_EQ(font.unicode, whole.unicode);
      }
    }
  }
}

// One console font of the Debian package the adapter font comes from, where the machine has it.
std::filesystem::path RealConsoleFont() {
  const std::filesystem::path name = "Uni2-VGA8.psf.gz";
  for (const std::filesystem::path& folder :
       {std::filesystem::path("/usr/share/consolefonts"),
        std::filesystem::path(LECTERN_DEMO_DIR) /
            "../adapter-font/console-setup-linux/usr/share/consolefonts"}) {
    if (std::filesystem::exists(folder / name)) return folder / name;
  }
  return {};
}

TEST_F(PsfImport, ARealConsoleFontBecomesAProportionalFont) {
  const std::filesystem::path file = RealConsoleFont();
  if (file.empty()) GTEST_SKIP() << "no Uni2-VGA8.psf.gz on this machine";
  std::vector<std::string> warnings;
  const store::FontFields font = ImportFont(
      file, {.font_name = "VGA8", .warn = [&](const std::string& w) { warnings.push_back(w); }});
  for (int code = 33; code <= 126; ++code) {
    const size_t width = ColumnsOf(font, static_cast<uint8_t>(code)).size();
    EXPECT_GE(width, 1u) << code;
    EXPECT_LE(width, 8u) << code;
  }
  EXPECT_LT(ColumnsOf(font, 'i').size(), ColumnsOf(font, 'm').size());
  for (const uint8_t box : {0xC4, 0xDA, 0xBF, 0xCD, 0xDB}) {
    EXPECT_EQ(ColumnsOf(font, box).size(), 8u) << int{box};
  }
  EXPECT_EQ(ColumnsOf(font, ' ').size(), 8u);
  EXPECT_LE(font.GlyphStart[256], store::kGlyphBitmapBytes);
  EXPECT_EQ(font.Height, 8);
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace lectern::tools
