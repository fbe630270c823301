/*
 * Turns glyphs drawn as strings, where '#' is an inked pixel and anything else is blank, into the
 * bytes of PSF1, PSF2 and PCF fonts, and compresses such bytes with zlib. The PSF builders append
 * a header, the glyph rows and an optional table of characters to one vector. The PCF builder
 * first makes each table separately, because the directory at the front needs every table's size
 * and offset. Pixel width comes from a glyph's first row for PCF, but from the caller or a fixed 8
 * for PSF.
 */
#include "font_fixtures.h"

#include <zlib.h>

#include <algorithm>

#include "platform/cp437.h"

namespace lectern::testing {
namespace {

// Appends exactly height_px rows, so a glyph with fewer rows is filled up with blank ones and
// extra rows are dropped. The leftmost pixel is the top bit: at a width of 9 a row takes 2 bytes,
// and x = 8 sets 0x80 in the second. The text of a row must fit in those bytes, since x / 8 is
// used as an index unchecked.
void PutRows(std::vector<uint8_t>& out, const PsfGlyph& glyph, int width_px, int height_px) {
  const size_t row_bytes = static_cast<size_t>(width_px + 7) / 8;
  for (int y = 0; y < height_px; ++y) {
    std::vector<uint8_t> row(row_bytes, 0);
    if (static_cast<size_t>(y) < glyph.rows.size()) {
      const std::string& text = glyph.rows[static_cast<size_t>(y)];
      for (size_t x = 0; x < text.size(); ++x) {
        if (text[x] == '#') row[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

void PutUint32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Rounds up for a value that is not a power of two; 1 gives 0, 4 gives 2 and 8 gives 3.
int Log2(int value) {
  int bits = 0;
  while ((1 << bits) < value) ++bits;
  return bits;
}

// Packs the layout into one word: the pad's exponent in the lowest bits, then the byte order and
// bit order flags, and the unit's exponent from bit 4. The default layout (pad 4, unit 1, both
// orders high first) gives 2 + 4 + 8 + 0 = 0x0E.
uint32_t FormatOf(const PcfLayout& layout) {
  return static_cast<uint32_t>(Log2(layout.pad_bytes)) | (layout.high_byte_first ? 4u : 0u) |
         (layout.high_bit_first ? 8u : 0u) | static_cast<uint32_t>(Log2(layout.unit_bytes)) << 4;
}

class TableWriter {
 public:
  TableWriter(uint32_t format, bool high_byte_first) : high_byte_first_(high_byte_first) {
    // The format word goes out low byte first whatever the table's order, because a reader learns
    // that order from this word.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(format >> (8 * i)));
  }
  void Put(uint32_t value, int size_bytes) {
    for (int i = 0; i < size_bytes; ++i) {
      // With the high byte first, a 2-byte 0x0102 is shifted by 8 and then 0, giving 01 02;
      // otherwise the shifts are 0 and 8, giving 02 01.
      const int shift = high_byte_first_ ? 8 * (size_bytes - 1 - i) : 8 * i;
      bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
  }
  // Keeps the low 16 bits, so a negative value comes out in two's complement: -1 is FF FF.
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
  // Rounds up to a whole number of pads: 9 pixels need 2 bytes, which become 4 with a pad of 4. A
  // glyph without rows has a stride of 0.
  return (row_bytes + pad_bytes - 1) / pad_bytes * pad_bytes;
}

// Every row must be at least as long as the first, which sets the width. The unit must not be
// larger than the pad, or a pixel's byte could fall outside its own row.
std::vector<uint8_t> BitmapOf(const BdfChar& ch, const PcfLayout& layout) {
  const int stride_bytes = StrideOf(ch, layout.pad_bytes);
  std::vector<uint8_t> out(static_cast<size_t>(stride_bytes) * ch.rows.size(), 0);
  const int unit_bits = layout.unit_bytes * 8;
  for (size_t y = 0; y < ch.rows.size(); ++y) {
    for (int x = 0; x < WidthOf(ch); ++x) {
      if (ch.rows[y][static_cast<size_t>(x)] != '#') continue;
      const int in_unit = x % unit_bits;
      // The bit is numbered by its value within the unit, and the byte order then decides which
      // byte holds it. For x = 3 in a 2-byte unit with the high bit first, the bit is 12: mask
      // 0x10, in byte 0 if the high byte comes first and in byte 1 if not.
      const int bit = layout.high_bit_first ? unit_bits - 1 - in_unit : in_unit;
      const int byte_in_unit = layout.high_byte_first ? layout.unit_bytes - 1 - bit / 8 : bit / 8;
      const size_t pos =
          y * stride_bytes + static_cast<size_t>(x / unit_bits * layout.unit_bytes + byte_in_unit);
      out[pos] |= static_cast<uint8_t>(1u << (bit % 8));
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> MakePsf1(const std::vector<PsfGlyph>& glyphs, int height_px, bool table) {
  std::vector<uint8_t> out = {0x36, 0x04, static_cast<uint8_t>(table ? 0x02 : 0x00),
                              static_cast<uint8_t>(height_px)};
  // The font holds 256 glyphs whatever the caller passes: missing ones are blank and those past
  // 256 are ignored.
  for (size_t i = 0; i < 256; ++i)
    PutRows(out, i < glyphs.size() ? glyphs[i] : PsfGlyph{}, 8, height_px);
  if (table) {
    for (size_t i = 0; i < 256; ++i) {
      if (i < glyphs.size()) {
        for (const char32_t ch : glyphs[i].unicode) {
          // Characters are stored in 16 bits, so a code above 0xFFFF would lose its upper part.
          out.push_back(static_cast<uint8_t>(ch));
          out.push_back(static_cast<uint8_t>(ch >> 8));
        }
      }
      // The end mark is written even for a glyph without characters, since entries are matched to
      // glyphs only by their order.
      out.push_back(0xFF);
      out.push_back(0xFF);
    }
  }
  return out;
}

std::vector<uint8_t> MakePsf2(const std::vector<PsfGlyph>& glyphs, int width_px, int height_px,
                              bool table) {
  std::vector<uint8_t> out = {0x72, 0xB5, 0x4A, 0x86};
  const uint32_t glyph_bytes = static_cast<uint32_t>((width_px + 7) / 8 * height_px);
  PutUint32(out, 0);
  // The header's size, where the glyphs start: the 4 bytes above and seven 32-bit fields.
  PutUint32(out, 32);
  PutUint32(out, table ? 1 : 0);
  PutUint32(out, static_cast<uint32_t>(glyphs.size()));
  PutUint32(out, glyph_bytes);
  PutUint32(out, static_cast<uint32_t>(height_px));
  PutUint32(out, static_cast<uint32_t>(width_px));
  for (const PsfGlyph& glyph : glyphs) PutRows(out, glyph, width_px, height_px);
  if (table) {
    for (const PsfGlyph& glyph : glyphs) {
      std::string utf8;
      for (const char32_t ch : glyph.unicode) platform::AppendUtf8(utf8, ch);
      out.insert(out.end(), utf8.begin(), utf8.end());
      // 0xFF never occurs in UTF-8, so it can end a glyph's list of characters.
      out.push_back(0xFF);
    }
  }
  return out;
}

std::vector<uint8_t> Gzip(const std::vector<uint8_t>& bytes) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound depends on the settings of the stream, so it comes after the initialisation. With
  // this much room a single deflate call with Z_FINISH can complete the output.
  std::vector<uint8_t> out(deflateBound(&stream, bytes.size()) + 64);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A compiled font of the glyphs MakeBdf would write as text, plus extra codes that share the
// glyph at an index of `chars`.
std::vector<uint8_t> MakePcf(const std::vector<BdfChar>& chars, const BdfHeader& header,
                             const PcfLayout& layout,
                             const std::vector<std::pair<int, size_t>>& shared) {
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
    // Returns where the text starts in the block; the zero byte after it marks its end.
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
    // The 9-byte entries were just padded to a multiple of 4, leaving out the format word and the
    // count: four entries take 36 bytes and need nothing, two take 18 and get 2 more.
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
    // Two blank metrics of six 16-bit values each.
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
      // Rows above the baseline; the rest of the glyph lies below it. With a font ascent of 7, a
      // glyph of 7 rows from top_row 1 has an ascent of 6 and a descent of 1.
      const int ascent_px = header.ascent_px - ch.top_row;
      const int values[5] = {ch.x_offset_px, ch.x_offset_px + WidthOf(ch),
                             ch.advance_px < 0 ? WidthOf(ch) : ch.advance_px, ascent_px,
                             static_cast<int>(ch.rows.size()) - ascent_px};
      for (const int value : values) {
        if (layout.compressed_metrics) {
          // The bias of 0x80 lets a byte hold -128 to 127; -1 is stored as 0x7F.
          table.bytes.push_back(static_cast<uint8_t>(value + 0x80));
        } else {
          table.Int16(value);
        }
      }
      // The full form has a sixth value, making 12 bytes a glyph against 5 in the compressed one.
      if (!layout.compressed_metrics) table.Int16(0);
    }
    tables.emplace_back(kMetrics, table.bytes);
  }
  {
    TableWriter table(format, layout.high_byte_first);
    table.Int32(static_cast<int>(chars.size()));
    std::vector<uint8_t> data;
    for (const BdfChar& ch : chars) {
      // Offsets count from the start of the bitmap data, not of the table.
      table.Int32(static_cast<int>(data.size()));
      const std::vector<uint8_t> bitmap = BitmapOf(ch, layout);
      data.insert(data.end(), bitmap.begin(), bitmap.end());
    }
    // The total is given for all four pads, though only the data for the layout's own pad follows.
    // One glyph of 6 by 8 pixels gives 8, 16, 32 and 64.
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
    // The shared codes come first, so a glyph's own encoding wins when both name the same code.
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
      // Codes 0x41 and 0x142 span low bytes 0x41 to 0x42 and high bytes 0 to 1, so lows is 2 and
      // there are four slots. 0x142 lands in slot 1 * 2 + 1 = 3, and the unused 0x42 and 0x141
      // keep 0xFFFF.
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
  // The first table starts after the 8 bytes above and a 16-byte directory entry per table: at 88
  // for five tables.
  uint32_t offset = static_cast<uint32_t>(8 + 16 * tables.size());
  // A font compiler lists the tables in the order of their types, and readers rely on it.
  std::ranges::stable_sort(tables, {}, [](const auto& table) { return table.first; });
  for (const auto& [type, bytes] : tables) {
    put32(type);
    put32(format);
    put32(static_cast<uint32_t>(bytes.size()));
    put32(offset);
    offset += static_cast<uint32_t>(bytes.size());
  }
  // The data must follow in the same order as the directory, with nothing between tables, because
  // the offsets were summed that way.
  for (const auto& [type, bytes] : tables) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

}  // namespace lectern::testing
