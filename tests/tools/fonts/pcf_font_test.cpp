#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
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
using testing::Gzip;
using testing::kBdfAccelerators;
using testing::kBitmaps;
using testing::kEncodings;
using testing::kMetrics;
using testing::kProperties;
using testing::MakeBdf;
using testing::MakePcf;
using testing::PcfLayout;

// Every glyph, the space too, sits at least a row below the top of the cell, so a reader that
// took the cell from the glyphs instead of the font would move them all up a row.
const std::vector<BdfChar> kChars = {
    {.encoding = ' ', .rows = {}, .advance_px = 3, .top_row = 1},
    {.encoding = 'A', .rows = {".##.", "#..#", "####", "#..#", "#..#"}, .top_row = 1},
    {.encoding = 'g', .rows = {".###", "#..#", ".###", "...#", "###."}, .top_row = 3},
    {.encoding = '_', .rows = {"#####"}, .advance_px = 4, .x_offset_px = -1, .top_row = 6},
    {.encoding = 0x00E9,
     .rows = {"..#", ".#.", "###", "#..", ".##"},
     .x_offset_px = 1,
     .top_row = 1},
    // Rows of two bytes, so that swapping bytes within units shows; a box character keeps the
    // blank column left of its ink, so its offset shows too.
    {.encoding = 0x2500, .rows = {"##########"}, .advance_px = 10, .top_row = 4},
    {.encoding = 0x2550,
     .rows = {"#.#.#.#.#.##", "............", "##.#.#.#.#.#"},
     .advance_px = 13,
     .x_offset_px = 1,
     .top_row = 3},
};

std::vector<BdfChar> WithSharedA() {
  std::vector<BdfChar> chars = kChars;
  BdfChar ring = chars[1];
  ring.encoding = 0x00C5;  // a code that shares the glyph of 'A' in the compiled font
  chars.push_back(ring);
  return chars;
}

const std::vector<std::pair<int, size_t>> kSharedA = {{0x00C5, 1}};

// Where a table starts, from the table of contents (entries of type, format, size, offset).
size_t TableAt(const std::vector<uint8_t>& pcf, uint32_t type) {
  for (size_t entry = 8; entry + 16 <= pcf.size(); entry += 16) {
    if (pcf[entry] == (type & 255) && pcf[entry + 1] == (type >> 8)) {
      return pcf[entry + 12] | pcf[entry + 13] << 8;
    }
  }
  return 0;
}
size_t EntryOf(uint32_t type) {  // in the order MakePcf writes them
  const uint32_t order[] = {kProperties, kBdfAccelerators, kMetrics, kBitmaps, kEncodings};
  size_t i = 0;
  while (order[i] != type) ++i;
  return 8 + 16 * i;
}
void SetBigEndian(std::vector<uint8_t>& pcf, size_t at, uint32_t value, int size_bytes) {
  for (int i = 0; i < size_bytes; ++i) {
    pcf[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (size_bytes - 1 - i)));
  }
}

class PcfImport : public ::testing::Test {
 protected:
  FontImportOptions Options() {
    return {.font_name = "T", .warn = [](const std::string&) {}};
  }
  testing::FontTempDir dir;
};

TEST_F(PcfImport, EveryLayoutGivesTheRecordOfTheBdfFontItWasCompiledFrom) {
  const BdfHeader unicode{};
  const BdfHeader latin1{.registry = "ISO8859", .encoding = "1"};
  const struct {
    PcfLayout layout;
    BdfHeader header;
  } cases[] = {
      {{.what = "high byte and bit first, rows of 4 bytes"}, unicode},
      {{.what = "low byte and bit first, rows of bytes",
        .high_byte_first = false,
        .high_bit_first = false,
        .pad_bytes = 1},
       unicode},
      {{.what = "low byte first in 2-byte units, high bit first",
        .high_byte_first = false,
        .pad_bytes = 2,
        .unit_bytes = 2},
       unicode},
      {{.what = "high byte first in 4-byte units, low bit first",
        .high_bit_first = false,
        .pad_bytes = 4,
        .unit_bytes = 4},
       latin1},
      {{.what = "compressed metrics, rows of 8 bytes",
        .high_byte_first = false,
        .pad_bytes = 8,
        .compressed_metrics = true},
       unicode},
      {{.what = "the cell from the accelerators only", .ascent_in_properties = false}, latin1},
  };
  for (const auto& c : cases) {
    const store::FontFields bdf =
        ImportFont(dir.Write("font.bdf", MakeBdf(WithSharedA(), c.header)), Options());
    const std::vector<uint8_t> pcf = MakePcf(kChars, c.header, c.layout, kSharedA);
    const store::FontFields compiled = ImportFont(dir.Write("font.pcf", pcf), Options());
    // The gzip-compressed file, told apart by its content as the command does.
    const store::FontFields packed = ImportFont(dir.Write("font.pcf.gz", Gzip(pcf)), Options());
    // Code page 437 letters that every one of the character sets has, so nothing here is vacuous.
    for (const uint8_t code : std::vector<uint8_t>{'A', 'g', '_', 0x82, 0x8F}) {
      EXPECT_FALSE(ColumnsOf(bdf, code).empty()) << int{code};
    }
    for (const uint8_t code : std::vector<uint8_t>{'A', 'g', '_', ' ', 0x82, 0x8F, 0xC4, 0xCD}) {
      EXPECT_EQ(ColumnsOf(compiled, code), ColumnsOf(bdf, code))
          << c.layout.what << ": " << int{code};
    }
    EXPECT_TRUE(compiled == bdf) << c.layout.what;
    EXPECT_TRUE(packed == bdf) << c.layout.what;
  }
}

TEST_F(PcfImport, ALastTableShorterThanItsListedSizeIsRead) {
  // The font compiler lists the last table with the room it reserved, not the bytes it wrote.
  std::vector<uint8_t> pcf = MakePcf(kChars, {}, {});
  const size_t last_size_at = EntryOf(kEncodings) + 8;
  const uint32_t size_bytes = pcf[last_size_at] | pcf[last_size_at + 1] << 8;
  pcf[last_size_at] = static_cast<uint8_t>(size_bytes + 28);
  pcf[last_size_at + 1] = static_cast<uint8_t>((size_bytes + 28) >> 8);
  const store::FontFields bdf = ImportFont(dir.Write("font.bdf", MakeBdf(kChars)), Options());
  EXPECT_TRUE(ImportFont(dir.Write("font.pcf", pcf), Options()) == bdf);
}

// A cut font is refused, named in the message, or read as far as it goes; never read past.
TEST_F(PcfImport, EveryCutOfAFontIsRefusedOrReadWithinIt) {
  for (const PcfLayout& layout : {PcfLayout{}, PcfLayout{.compressed_metrics = true}}) {
    // Without the box characters, whose codes would make the encodings table large.
    const std::vector<BdfChar> chars(kChars.begin(), kChars.begin() + 5);
    const std::vector<uint8_t> whole = MakePcf(chars, {}, layout, kSharedA);
    EXPECT_NO_THROW(ImportFont(dir.Write("whole.pcf", whole), Options()));
    for (size_t size = 0; size < whole.size(); ++size) {
      const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
      const std::filesystem::path file = dir.Write("cut.pcf", cut);
      try {
        ImportFont(file, Options());
      } catch (const ToolError& error) {
        EXPECT_EQ(std::string(error.what()).rfind(file.string() + ": ", 0), 0u) << error.what();
      }
    }
  }
}

TEST_F(PcfImport, DamagedTablesAreRefusedNamingTheFile) {
  using Damage = std::function<void(std::vector<uint8_t>&)>;
  const auto at = [](uint32_t type, size_t offset, uint32_t value, int size_bytes) -> Damage {
    return [=](std::vector<uint8_t>& pcf) {
      SetBigEndian(pcf, TableAt(pcf, type) + offset, value, size_bytes);
    };
  };
  // FreeType reads some damage its own way (a bitmap past the data, a glyph index past the
  // glyphs, an absurd ascent); these it refuses.
  const struct {
    const char* what;
    Damage damage;
  } cases[] = {
      {"too many tables", [](auto& pcf) { pcf[7] = 0x10; }},
      {"a table past the end", [](auto& pcf) { pcf[EntryOf(kBitmaps) + 14] = 1; }},
      {"no metrics", [](auto& pcf) { pcf[EntryOf(kMetrics)] = 0x40; }},
      {"fewer metrics than bitmaps", at(kMetrics, 4, 6, 4)},
      {"a count larger than the table", at(kMetrics, 4, 1000000, 4)},
      {"codes out of order", at(kEncodings, 4, 300, 2)},
      {"a name outside the strings", at(kProperties, 8, 99999, 4)},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> pcf = MakePcf(kChars, {}, {});
    c.damage(pcf);
    const std::filesystem::path file = dir.Write("bad.pcf", pcf);
    try {
      ImportFont(file, Options());
      ADD_FAILURE() << c.what << ": read";
    } catch (const ToolError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(file.string() + ": ", 0), 0u)
          << c.what << ": " << error.what();
    }
  }
  // A character set without a mapping is refused as for a text font.
  try {
    ImportFont(dir.Write("koi.pcf", MakePcf(kChars, {.registry = "KOI8", .encoding = "R"}, {})),
               Options());
    ADD_FAILURE() << "a KOI8-R font was read";
  } catch (const ToolError& error) {
    EXPECT_NE(std::string(error.what()).find("the font's characters are in KOI8-R"),
              std::string::npos)
        << error.what();
  }
}

TEST_F(PcfImport, TheSystemsFiveBySevenFontImports) {
  const std::filesystem::path file = "/usr/share/fonts/X11/misc/5x7.pcf.gz";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no X11 misc fonts on this machine";
  const store::FontFields font = ImportFont(file, Options());
  EXPECT_EQ(font.Height, 7);
  EXPECT_EQ(ColumnsOf(font, 'A'), ColumnsFrom({".##.", "#..#", "#..#", "####", "#..#", "#..#"}));
  EXPECT_EQ(ColumnsOf(font, ' ').size(), 5u);
  EXPECT_EQ(ColumnsOf(font, 0xB0).size(), 5u);  // a shade keeps its whole cell
}

}  // namespace
}  // namespace lectern::tools
