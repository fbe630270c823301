// Small fonts drawn by the tests themselves: BDF text and PSF bytes from rows of '#' and '.', a
// temporary folder to write them to, and the columns of a character in an imported record.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "scratch_folder.h"
#include "store/record_writer.h"

namespace lectern::testing {

// A scratch folder of the font tests, with a way to write a fixture into it.
class FontTempDir : public ScratchFolder {
 public:
  FontTempDir() : ScratchFolder("fonts") {}
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return Write(name, std::string(bytes.begin(), bytes.end()));
  }
};

// One glyph of a BDF fixture. Its bitmap is as wide as the rows; top_row is the cell row of its
// first row (0 = the top of the cell).
struct BdfChar {
  int encoding = 0;
  std::vector<std::string> rows{};
  int advance_px = -1;  // -1: the width of the rows
  int x_offset_px = 0;
  int top_row = 0;
};

struct BdfHeader {
  int ascent_px = 7;
  int descent_px = 1;
  int width_px = 6;
  std::string registry = "ISO10646";
  std::string encoding = "1";
};

inline std::string RowHex(const std::string& row) {
  std::string hex;
  const size_t bytes = (row.size() + 7) / 8;
  for (size_t b = 0; b < std::max<size_t>(bytes, 1); ++b) {
    unsigned value = 0;
    for (size_t bit = 0; bit < 8; ++bit) {
      const size_t x = b * 8 + bit;
      if (x < row.size() && row[x] == '#') value |= 0x80u >> bit;
    }
    const char digits[] = "0123456789ABCDEF";
    hex += digits[value >> 4];
    hex += digits[value & 15];
  }
  return hex;
}

inline std::string MakeBdf(const std::vector<BdfChar>& chars, const BdfHeader& header = {}) {
  const int height = header.ascent_px + header.descent_px;
  std::string text = "STARTFONT 2.1\nFONT -test-fixture\nSIZE 8 75 75\n";
  text += "FONTBOUNDINGBOX " + std::to_string(header.width_px) + " " + std::to_string(height) +
          " 0 " + std::to_string(-header.descent_px) + "\n";
  text += "STARTPROPERTIES 4\n";
  text += "FONT_ASCENT " + std::to_string(header.ascent_px) + "\n";
  text += "FONT_DESCENT " + std::to_string(header.descent_px) + "\n";
  text += "CHARSET_REGISTRY \"" + header.registry + "\"\n";
  text += "CHARSET_ENCODING \"" + header.encoding + "\"\nENDPROPERTIES\n";
  text += "CHARS " + std::to_string(chars.size()) + "\n";
  for (const BdfChar& ch : chars) {
    const int width = ch.rows.empty() ? 0 : static_cast<int>(ch.rows[0].size());
    const int rows = static_cast<int>(ch.rows.size());
    text += "STARTCHAR c" + std::to_string(ch.encoding) + "\n";
    text += "ENCODING " + std::to_string(ch.encoding) + "\n";
    text += "SWIDTH 500 0\n";
    text += "DWIDTH " + std::to_string(ch.advance_px < 0 ? width : ch.advance_px) + " 0\n";
    text += "BBX " + std::to_string(width) + " " + std::to_string(rows) + " " +
            std::to_string(ch.x_offset_px) + " " +
            std::to_string(header.ascent_px - rows - ch.top_row) + "\nBITMAP\n";
    for (const std::string& row : ch.rows) text += RowHex(row) + "\n";
    text += "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

// How a compiled (PCF) font stores its tables; the font compiler picks these per machine and per
// option.
struct PcfLayout {
  const char* what = "";
  bool high_byte_first = true;
  bool high_bit_first = true;
  int pad_bytes = 4;   // rows of a glyph are padded to 1, 2, 4 or 8 bytes
  int unit_bytes = 1;  // the byte order applies within units of 1, 2 or 4 bytes (at most the pad)
  bool compressed_metrics = false;
  bool ascent_in_properties = true;  // false: only the accelerators give the cell
};

inline constexpr uint32_t kProperties = 1u << 0;
inline constexpr uint32_t kMetrics = 1u << 2;
inline constexpr uint32_t kBitmaps = 1u << 3;
inline constexpr uint32_t kEncodings = 1u << 5;
inline constexpr uint32_t kBdfAccelerators = 1u << 8;

// A compiled font of the glyphs MakeBdf would write as text, plus extra codes that share the
// glyph at an index of `chars`.
std::vector<uint8_t> MakePcf(const std::vector<BdfChar>& chars, const BdfHeader& header = {},
                             const PcfLayout& layout = {},
                             const std::vector<std::pair<int, size_t>>& shared = {});

// The column bytes of a character in a record, as the player reads them.
inline std::vector<uint8_t> ColumnsOf(const store::FontFields& font, uint8_t code) {
  const size_t first = font.GlyphStart[code];
  const size_t end = font.GlyphStart[code + 1];
  return std::vector<uint8_t>(font.GlyphBitmap.begin() + static_cast<long>(first),
                              font.GlyphBitmap.begin() + static_cast<long>(end));
}

// Column bytes from rows of '#' and '.' (bit j = row j), for expectations.
inline std::vector<uint8_t> ColumnsFrom(const std::vector<std::string>& rows) {
  std::vector<uint8_t> columns(rows.empty() ? 0 : rows[0].size(), 0);
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] == '#') columns[x] |= static_cast<uint8_t>(1u << y);
    }
  }
  return columns;
}

// PSF fonts: glyph rows of '#' and '.'; every glyph of the font the same size.
struct PsfGlyph {
  std::vector<std::string> rows{};
  std::vector<char32_t> unicode{};  // empty for fonts without a table
};

std::vector<uint8_t> MakePsf1(const std::vector<PsfGlyph>& glyphs, int height_px, bool table);
std::vector<uint8_t> MakePsf2(const std::vector<PsfGlyph>& glyphs, int width_px, int height_px,
                              bool table);
std::vector<uint8_t> Gzip(const std::vector<uint8_t>& bytes);

}  // namespace lectern::testing
