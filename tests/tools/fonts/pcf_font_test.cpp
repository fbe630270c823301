#include "tools/fonts/pcf_font.h"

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
using testing::MakeBdf;

// How a compiled font stores its tables; the compiler picks these per machine and per option.
struct PcfLayout {
  const char* what = "";
  bool high_byte_first = true;
  bool high_bit_first = true;
  int pad_bytes = 4;   // rows of a glyph are padded to 1, 2, 4 or 8 bytes
  int unit_bytes = 1;  // the byte order applies within units of 1, 2 or 4 bytes (at most the pad)
  bool compressed_metrics = false;
  bool ascent_in_properties = true;  // false: only the accelerators give the cell
};

constexpr uint32_t kProperties = 1u << 0;
constexpr uint32_t kMetrics = 1u << 2;
constexpr uint32_t kBitmaps = 1u << 3;
constexpr uint32_t kEncodings = 1u << 5;
constexpr uint32_t kBdfAccelerators = 1u << 8;

int Log2(int value) {
  int bits = 0;
  while ((1 << bits) < value) ++bits;
  return bits;
}

uint32_t FormatOf(const PcfLayout& layout) {
  return static_cast<uint32_t>(Log2(layout.pad_bytes)) | (layout.high_byte_first ? 4u : 0u) |
         (layout.high_bit_first ? 8u : 0u) | static_cast<uint32_t>(Log2(layout.unit_bytes)) << 4;
}

class TableWriter {
 public:
  TableWriter(uint32_t format, bool high_byte_first) : high_byte_first_(high_byte_first) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(format >> (8 * i)));
  }
  void Put(uint32_t value, int size_bytes) {
    for (int i = 0; i < size_bytes; ++i) {
      const int shift = high_byte_first_ ? 8 * (size_bytes - 1 - i) : 8 * i;
      bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
  }
  void Int16(int value) { Put(static_cast<uint32_t>(value), 2); }
  void Int32(int value) { Put(static_cast<uint32_t>(value), 4); }
  std::vector<uint8_t> bytes;

 private:
  bool high_byte_first_;
};

int WidthOf(const BdfChar& ch) {
  return ch.rows.empty() ? 0 : static_cast<int>(ch.rows[0].size());
}

// One glyph's rows as the layout stores them: each unit of pixels is a number in the table's byte
// order whose highest or lowest bit is its leftmost pixel.
int StrideOf(const BdfChar& ch, int pad_bytes) {
  const int row_bytes = (WidthOf(ch) + 7) / 8;
  return (row_bytes + pad_bytes - 1) / pad_bytes * pad_bytes;
}

std::vector<uint8_t> BitmapOf(const BdfChar& ch, const PcfLayout& layout) {
  const int stride_bytes = StrideOf(ch, layout.pad_bytes);
  std::vector<uint8_t> out(static_cast<size_t>(stride_bytes) * ch.rows.size(), 0);
  const int unit_bits = layout.unit_bytes * 8;
  for (size_t y = 0; y < ch.rows.size(); ++y) {
    for (int x = 0; x < WidthOf(ch); ++x) {
      if (ch.rows[y][static_cast<size_t>(x)] != '#') continue;
      const int in_unit = x % unit_bits;
      const int bit = layout.high_bit_first ? unit_bits - 1 - in_unit : in_unit;
      const int byte_in_unit = layout.high_byte_first ? layout.unit_bytes - 1 - bit / 8 : bit / 8;
      const size_t pos =
          y * stride_bytes + static_cast<size_t>(x / unit_bits * layout.unit_bytes + byte_in_unit);
      out[pos] |= static_cast<uint8_t>(1u << (bit % 8));
    }
  }
  return out;
}

// A compiled font of the glyphs MakeBdf would write as text, plus extra codes that share the
// glyph at an index of `chars`.
std::vector<uint8_t> MakePcf(const std::vector<BdfChar>& chars, const BdfHeader& header,
                             const PcfLayout& layout,
                             const std::vector<std::pair<int, size_t>>& shared = {}) {
  const uint32_t format = FormatOf(layout);
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tables;

  {  // Properties: names and string values live in one block of strings after the entries.
    struct Property {
      std::string name;
      bool is_string;
      int value;
      std::string text;
    };
    std::vector<Property> properties;
    if (layout.ascent_in_properties) {
      properties.push_back({"FONT_ASCENT", false, header.ascent_px, ""});
      properties.push_back({"FONT_DESCENT", false, header.descent_px, ""});
    }
    properties.push_back({"CHARSET_REGISTRY", true, 0, header.registry});
    properties.push_back({"CHARSET_ENCODING", true, 0, header.encoding});
    std::string strings;
    const auto add = [&](const std::string& text) {
      const int offset = static_cast<int>(strings.size());
      strings += text;
      strings += '\0';
      return offset;
    };
    TableWriter table(format, layout.high_byte_first);
    table.Int32(static_cast<int>(properties.size()));
    for (const Property& property : properties) {
      table.Int32(add(property.name));
      table.bytes.push_back(property.is_string ? 1 : 0);
      table.Int32(property.is_string ? add(property.text) : property.value);
    }
    while ((table.bytes.size() - 8) % 4 != 0) table.bytes.push_back(0);
    table.Int32(static_cast<int>(strings.size()));
    table.bytes.insert(table.bytes.end(), strings.begin(), strings.end());
    tables.emplace_back(kProperties, table.bytes);
  }
  {  // Accelerators: flags, the cell, then the minimum and maximum metrics (left blank).
    TableWriter table(format, layout.high_byte_first);
    for (int i = 0; i < 8; ++i) table.bytes.push_back(0);
    table.Int32(header.ascent_px);
    table.Int32(header.descent_px);
    table.Int32(0);
    for (int i = 0; i < 12; ++i) table.Int16(0);
    tables.emplace_back(kBdfAccelerators, table.bytes);
  }
  {
    TableWriter table(format | (layout.compressed_metrics ? 0x100u : 0u), layout.high_byte_first);
    if (layout.compressed_metrics) {
      table.Int16(static_cast<int>(chars.size()));
    } else {
      table.Int32(static_cast<int>(chars.size()));
    }
    for (const BdfChar& ch : chars) {
      const int ascent_px = header.ascent_px - ch.top_row;
      const int values[5] = {ch.x_offset_px, ch.x_offset_px + WidthOf(ch),
                             ch.advance_px < 0 ? WidthOf(ch) : ch.advance_px, ascent_px,
                             static_cast<int>(ch.rows.size()) - ascent_px};
      for (const int value : values) {
        if (layout.compressed_metrics) {
          table.bytes.push_back(static_cast<uint8_t>(value + 0x80));
        } else {
          table.Int16(value);
        }
      }
      if (!layout.compressed_metrics) table.Int16(0);
    }
    tables.emplace_back(kMetrics, table.bytes);
  }
  {
    TableWriter table(format, layout.high_byte_first);
    table.Int32(static_cast<int>(chars.size()));
    std::vector<uint8_t> data;
    for (const BdfChar& ch : chars) {
      table.Int32(static_cast<int>(data.size()));
      const std::vector<uint8_t> bitmap = BitmapOf(ch, layout);
      data.insert(data.end(), bitmap.begin(), bitmap.end());
    }
    for (const int pad : {1, 2, 4, 8}) {
      size_t size_bytes = 0;
      for (const BdfChar& ch : chars)
        size_bytes += static_cast<size_t>(StrideOf(ch, pad)) * ch.rows.size();
      table.Int32(static_cast<int>(size_bytes));
    }
    table.bytes.insert(table.bytes.end(), data.begin(), data.end());
    tables.emplace_back(kBitmaps, table.bytes);
  }
  {  // Codes as high and low byte, each over its range; 0xFFFF where no glyph is.
    std::vector<std::pair<int, size_t>> codes = shared;
    for (size_t i = 0; i < chars.size(); ++i) codes.emplace_back(chars[i].encoding, i);
    int first_low = 255, last_low = 0, first_high = 255, last_high = 0;
    for (const auto& [code, glyph] : codes) {
      first_low = std::min(first_low, code & 255);
      last_low = std::max(last_low, code & 255);
      first_high = std::min(first_high, code >> 8);
      last_high = std::max(last_high, code >> 8);
    }
    const int lows = last_low - first_low + 1;
    std::vector<int> index(static_cast<size_t>(lows * (last_high - first_high + 1)), 0xFFFF);
    for (const auto& [code, glyph] : codes) {
      index[static_cast<size_t>(((code >> 8) - first_high) * lows + (code & 255) - first_low)] =
          static_cast<int>(glyph);
    }
    TableWriter table(format, layout.high_byte_first);
    for (const int value : {first_low, last_low, first_high, last_high, 0}) table.Int16(value);
    for (const int glyph : index) table.Int16(glyph);
    tables.emplace_back(kEncodings, table.bytes);
  }

  std::vector<uint8_t> out = {0x01, 'f', 'c', 'p'};
  const auto put32 = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  put32(static_cast<uint32_t>(tables.size()));
  uint32_t offset = static_cast<uint32_t>(8 + 16 * tables.size());
  for (const auto& [type, bytes] : tables) {
    put32(type);
    put32(format);
    put32(static_cast<uint32_t>(bytes.size()));
    put32(offset);
    offset += static_cast<uint32_t>(bytes.size());
  }
  for (const auto& [type, bytes] : tables) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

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
        ImportBdfFont(dir.Write("font.bdf", MakeBdf(WithSharedA(), c.header)), Options());
    const std::vector<uint8_t> pcf = MakePcf(kChars, c.header, c.layout, kSharedA);
    const store::FontFields compiled = ImportPcfFont(dir.Write("font.pcf", pcf), Options());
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
  const store::FontFields bdf = ImportBdfFont(dir.Write("font.bdf", MakeBdf(kChars)), Options());
  EXPECT_TRUE(ImportPcfFont(dir.Write("font.pcf", pcf), Options()) == bdf);
}

TEST_F(PcfImport, EveryCutOfAFontIsRefused) {
  for (const PcfLayout& layout : {PcfLayout{}, PcfLayout{.compressed_metrics = true}}) {
    // Without the box characters, whose codes would make the encodings table large.
    const std::vector<BdfChar> chars(kChars.begin(), kChars.begin() + 5);
    const std::vector<uint8_t> whole = MakePcf(chars, {}, layout, kSharedA);
    EXPECT_NO_THROW(ParsePcfFont(whole, "whole.pcf"));
    for (size_t size = 0; size < whole.size(); ++size) {
      const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
      try {
        ParsePcfFont(cut, "cut.pcf");
        ADD_FAILURE() << "a cut to " << size << " of " << whole.size() << " bytes was read";
      } catch (const ToolError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("cut.pcf: ", 0), 0u) << error.what();
      }
    }
  }
}

TEST_F(PcfImport, DamagedTablesAreRefusedWithWhatIsWrong) {
  using Damage = std::function<void(std::vector<uint8_t>&)>;
  const auto at = [](uint32_t type, size_t offset, uint32_t value, int size_bytes) -> Damage {
    return [=](std::vector<uint8_t>& pcf) {
      SetBigEndian(pcf, TableAt(pcf, type) + offset, value, size_bytes);
    };
  };
  const struct {
    const char* what;
    Damage damage;
    std::string expected;
  } cases[] = {
      {"too many tables", [](auto& pcf) { pcf[7] = 0x10; },
       "the file ends inside the table of contents"},
      {"a table past the end", [](auto& pcf) { pcf[EntryOf(kBitmaps) + 14] = 1; },
       "the bitmaps table starts at byte "},
      {"no metrics", [](auto& pcf) { pcf[EntryOf(kMetrics)] = 0x40; },
       "the font has no metrics table"},
      {"fewer metrics than bitmaps", at(kMetrics, 4, 6, 4),
       "the bitmaps table has 7 glyphs and the metrics table 6"},
      {"a count larger than the table", at(kMetrics, 4, 1000000, 4),
       "the metrics table gives 1000000 entries, more than it holds"},
      {"a bitmap past the data", at(kBitmaps, 8 + 4, 100000, 4),
       "the bitmap of glyph 1 runs past the end of the bitmaps table"},
      {"a glyph too wide", at(kMetrics, 8 + 2, 1000, 2), "the metrics of glyph 0 (1000 x 0"},
      {"a glyph index past the glyphs", at(kEncodings, 14, 500, 2),
       "the encodings table gives code 0 glyph 500, but the font has 7 glyphs"},
      {"codes out of order", at(kEncodings, 4, 300, 2), "the encodings table gives codes"},
      {"a name outside the strings", at(kProperties, 8, 99999, 4),
       "the properties table points at byte 99999"},
      {"an absurd ascent", at(kProperties, 8 + 5, 5000, 4),
       "the properties table gives FONT_ASCENT as 5000 pixels"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> pcf = MakePcf(kChars, {}, {});
    c.damage(pcf);
    try {
      ParsePcfFont(pcf, "bad.pcf");
      ADD_FAILURE() << c.what << ": read";
    } catch (const ToolError& error) {
      EXPECT_NE(std::string(error.what()).find("bad.pcf: " + c.expected), std::string::npos)
          << c.what << ": " << error.what();
    }
  }
  // A character set without a mapping is refused as for a text font.
  try {
    ParsePcfFont(MakePcf(kChars, {.registry = "KOI8", .encoding = "R"}, {}), "koi.pcf");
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
