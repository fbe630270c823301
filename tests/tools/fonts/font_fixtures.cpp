#include "font_fixtures.h"

#include <zlib.h>

#include "platform/cp437.h"

namespace lectern::testing {
namespace {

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

}  // namespace

std::vector<uint8_t> MakePsf1(const std::vector<PsfGlyph>& glyphs, int height_px, bool table) {
  std::vector<uint8_t> out = {0x36, 0x04, static_cast<uint8_t>(table ? 0x02 : 0x00),
                              static_cast<uint8_t>(height_px)};
  for (size_t i = 0; i < 256; ++i)
    PutRows(out, i < glyphs.size() ? glyphs[i] : PsfGlyph{}, 8, height_px);
  if (table) {
    for (size_t i = 0; i < 256; ++i) {
      if (i < glyphs.size()) {
        for (const char32_t ch : glyphs[i].unicode) {
          out.push_back(static_cast<uint8_t>(ch));
          out.push_back(static_cast<uint8_t>(ch >> 8));
        }
      }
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
      out.push_back(0xFF);
    }
  }
  return out;
}

std::vector<uint8_t> Gzip(const std::vector<uint8_t>& bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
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

}  // namespace lectern::testing
