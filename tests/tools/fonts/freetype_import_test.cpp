// The font forms that only FreeType reads for us: Windows FNT fonts, mapped by their character
// set, and outline fonts drawn at a small pixel height.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "font_fixtures.h"
#include "tools/fonts/font_convert.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

using testing::ColumnsFrom;
using testing::ColumnsOf;

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}

// A version 2 Windows raster font of glyphs at most 8 pixels wide, all `rows` high, one glyph a
// code from `first`: the 118-byte header, the table of widths and offsets (with the closing
// entry), the face name, then each glyph's rows, one byte a row, and room for the longer header of
// version 3 that readers take in one read.
std::vector<uint8_t> MakeFnt(uint8_t charset, uint8_t first,
                             const std::vector<std::vector<std::string>>& glyphs, int ascent_px) {
  constexpr size_t kHeaderBytes = 118;
  const size_t rows = glyphs.front().size();
  const size_t table_at = kHeaderBytes;
  const size_t face_at = table_at + 4 * (glyphs.size() + 1);
  const std::string face = "Test";
  const size_t bits_at = face_at + face.size() + 1;
  std::vector<uint8_t> out(std::max<size_t>(bits_at + rows * (glyphs.size() + 1), 160), 0);
  Put16(out, 0, 0x0200);
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  Put16(out, 68, 8);   // points
  Put16(out, 70, 96);  // resolutions
  Put16(out, 72, 96);
  Put16(out, 74, static_cast<uint32_t>(ascent_px));
  Put16(out, 83, 400);  // weight
  out[85] = charset;
  Put16(out, 88, static_cast<uint32_t>(rows));  // pixel height; the width 0 says proportional
  Put16(out, 91, 4);
  Put16(out, 93, 8);
  out[95] = first;
  out[96] = static_cast<uint8_t>(first + glyphs.size() - 1);
  out[97] = 0;
  out[98] = 0;
  Put16(out, 99, 2);
  Put32(out, 105, static_cast<uint32_t>(face_at));
  Put32(out, 113, static_cast<uint32_t>(bits_at));
  for (size_t i = 0; i < face.size(); ++i) out[face_at + i] = static_cast<uint8_t>(face[i]);
  for (size_t g = 0; g <= glyphs.size(); ++g) {
    // The closing entry stands for the break character's blank.
    const std::vector<std::string> glyph =
        g < glyphs.size() ? glyphs[g] : std::vector<std::string>(rows, "..");
    Put16(out, table_at + 4 * g, static_cast<uint32_t>(glyph.front().size()));
    Put16(out, table_at + 4 * g + 2, static_cast<uint32_t>(bits_at + rows * g));
    for (size_t y = 0; y < rows; ++y) {
      uint8_t byte = 0;
      for (size_t x = 0; x < glyph[y].size(); ++x) {
        if (glyph[y][x] == '#') byte |= static_cast<uint8_t>(0x80 >> x);
      }
      out[bits_at + rows * g + y] = byte;
    }
  }
  return out;
}

class FreeTypeImport : public ::testing::Test {
 protected:
  static FontImportOptions Options() {
    return {.warn = [](const std::string&) {}};
  }
  testing::FontTempDir dir;
};

TEST_F(FreeTypeImport, AWindowsFontIsMappedByItsCharacterSet) {
  const std::vector<std::string> glyph = {"#..", ".#.", "..#", "..#"};
  struct Case {
    const char* what;
    uint8_t charset;
    uint8_t code;  // in the font
    int cp437;     // where it lands, -1 nowhere
  };
  for (const Case& c : {
           Case{"OEM: code page 437 as it is", 255, 0xB0, 0xB0},
           Case{"ANSI: Latin-1's e acute", 0, 0xE9, 0x82},
           Case{"ANSI: 128 to 159 are not Latin-1", 0, 0x83, -1},
       }) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> fnt = MakeFnt(c.charset, 0x20, {{"...", "...", "...", "..."}}, 3);
    const std::vector<uint8_t> two = MakeFnt(c.charset, c.code, {glyph}, 3);
    const store::FontFields space = ImportFont(dir.Write("space.fnt", fnt), Options());
    EXPECT_EQ(space.Height, 4);
    EXPECT_EQ(ColumnsOf(space, ' ').size(), 3u);
    if (c.cp437 < 0) {
      EXPECT_THROW(ImportFont(dir.Write("one.fnt", two), Options()), ToolError);
      continue;
    }
    const store::FontFields font = ImportFont(dir.Write("one.fnt", two), Options());
    EXPECT_EQ(ColumnsOf(font, static_cast<uint8_t>(c.cp437)), ColumnsFrom(glyph));
  }
  try {
    ImportFont(dir.Write("cyrillic.fnt", MakeFnt(204, 0x41, {glyph}, 3)), Options());
    ADD_FAILURE() << "a font of the Russian character set was read";
  } catch (const ToolError& error) {
    EXPECT_NE(std::string(error.what()).find("Windows character set 204"), std::string::npos)
        << error.what();
  }
}

// An outline font as Debian installs it (fonts-dejavu-core, which scripts/install-deps adds).
TEST_F(FreeTypeImport, AnOutlineFontIsDrawnAtThePixelHeightAskedFor) {
  const std::filesystem::path file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no DejaVu fonts on this machine";
  FontImportOptions options = Options();
  for (const int height_px : {8, 6}) {
    options.pixel_height_px = height_px;
    const store::FontFields font = ImportFont(file, options);
    SCOPED_TRACE(height_px);
    EXPECT_EQ(font.Height, height_px);
    EXPECT_GT(ColumnsOf(font, ' ').size(), 0u);
    EXPECT_LT(ColumnsOf(font, 'i').size(), ColumnsOf(font, 'W').size());
    // A capital stands on the baseline and reaches up most of the height: its lowest inked row
    // lies above the lowest row of a descender.
    const auto lowest_row = [&](uint8_t code) {
      int lowest = -1;
      for (const uint8_t column : ColumnsOf(font, code)) {
        for (int row = 0; row < 8; ++row) {
          if ((column >> row) & 1) lowest = std::max(lowest, row);
        }
      }
      return lowest;
    };
    EXPECT_LT(lowest_row('H'), lowest_row('g'));
  }
  options.pixel_height_px = 0;
  try {
    ImportFont(file, options);
    ADD_FAILURE() << "an outline font was read without a height";
  } catch (const ToolError& error) {
    EXPECT_NE(std::string(error.what()).find("pixel height of 1 to 8"), std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace lectern::tools
