/*
 * Turns bitmap font files into font records. ReadFontFile supplies the bytes, a parser makes a
 * BdfFont or a PsfFont of them, and the glyphs are recast as a CellFont, indexed by code page 437
 * byte, from which LayOutFont builds the record. PCF fonts are parsed into a BdfFont and so take
 * the BDF path. ImportFont chooses the path by the leading bytes, while the functions for a single
 * format go straight to its parser. ReadFontsFile stands apart: it splits a file of finished
 * records.
 */
#include "tools/fonts/font_convert.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/cp437.h"
#include "tools/fonts/bdf_font.h"
#include "tools/fonts/font_file.h"
#include "tools/fonts/glyph_layout.h"
#include "tools/fonts/pcf_font.h"
#include "tools/fonts/psf_font.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

// The code page 437 byte for a glyph's code in the font's own character set, and the Unicode
// character it stands for.
struct Mapped {
  uint8_t code;
  char32_t unicode;
};

// An empty result means that the glyph has no place in code page 437, and CellFontOfBdf then skips
// it. Latin-1 encoding 233, for example, is U+00E9 and maps to byte 130; in a code page 437 font
// the same letter has encoding 130 and is looked up the other way round.
std::optional<Mapped> MapBdfCode(BdfCharset charset, int encoding) {
  if (encoding < 0) return std::nullopt;
  if (charset == BdfCharset::CodePage437) {
    // Checked before the cast, which would wrap 256 to 0 and file the glyph under the wrong
    // character.
    if (encoding > 255) return std::nullopt;
    const auto code = static_cast<uint8_t>(encoding);
    return Mapped{code, platform::Cp437ToUnicode(code)};
  }
  // Latin-1's codes are the first 256 of Unicode.
  if (charset == BdfCharset::Latin1 && encoding > 255) return std::nullopt;
  const auto unicode = static_cast<char32_t>(encoding);
  const std::optional<uint8_t> code = platform::UnicodeToCp437(unicode);
  if (!code) return std::nullopt;
  return Mapped{*code, unicode};
}

// A font may give a character twice (a PSF table can list it under two glyphs); the first one
// stays.
void Place(CellFont& font, uint8_t code, CellGlyph glyph) {
  if (!font.glyphs[code]) font.glyphs[code] = std::move(glyph);
}

// Moves each glyph from baseline coordinates, y upwards, to cell coordinates, rows counted down
// from the top. With an ascent of 7, a bitmap 7 rows high at y offset -2 gets top row 7 - (-2 + 7)
// = 2 and reaches two rows below the baseline. Nothing is clipped here: a bitmap taller than the
// ascent at offset 0 gets a negative top row.
CellFont CellFontOfBdf(const BdfFont& bdf) {
  CellFont font;
  font.cell_height_px = bdf.ascent_px + bdf.descent_px;
  font.default_advance_px = bdf.bounding_width_px;
  for (const BdfGlyph& source : bdf.glyphs) {
    const std::optional<Mapped> mapped = MapBdfCode(bdf.charset, source.encoding);
    if (!mapped) continue;
    CellGlyph glyph;
    glyph.advance_px = source.advance_px;
    glyph.left_px = source.x_offset_px;
    // The bitmap's bottom row lies y_offset_px above the baseline, which is ascent_px rows below
    // the top of the cell.
    glyph.top_row = bdf.ascent_px - (source.y_offset_px + source.height_px);
    glyph.width_px = source.width_px;
    glyph.height_px = source.height_px;
    glyph.unicode = mapped->unicode;
    // One byte per pixel, row after row without padding, unlike the packed rows of the source. A
    // glyph without area leaves the vector empty and the loops idle.
    glyph.pixels.resize(static_cast<size_t>(glyph.width_px) * static_cast<size_t>(glyph.height_px));
    for (int y = 0; y < glyph.height_px; ++y) {
      for (int x = 0; x < glyph.width_px; ++x) {
        glyph.pixels[static_cast<size_t>(y) * static_cast<size_t>(glyph.width_px) +
                     static_cast<size_t>(x)] = source.Pixel(x, y) ? 1 : 0;
      }
    }
    Place(font, mapped->code, std::move(glyph));
  }
  return font;
}

// PSF glyphs share one size and carry no offsets, so the advance is the full width, and left_px
// and top_row stay at their defaults. The index must be below glyph_count; both loops in
// CellFontOfPsf keep to that.
CellGlyph CellGlyphOfPsf(const PsfFont& psf, int index, char32_t unicode) {
  CellGlyph glyph;
  glyph.advance_px = psf.width_px;
  glyph.width_px = psf.width_px;
  glyph.height_px = psf.height_px;
  glyph.unicode = unicode;
  glyph.pixels.resize(static_cast<size_t>(glyph.width_px) * static_cast<size_t>(glyph.height_px));
  for (int y = 0; y < glyph.height_px; ++y) {
    for (int x = 0; x < glyph.width_px; ++x) {
      glyph.pixels[static_cast<size_t>(y) * static_cast<size_t>(glyph.width_px) +
                   static_cast<size_t>(x)] = psf.Pixel(index, x, y) ? 1 : 0;
    }
  }
  return glyph;
}

CellFont CellFontOfPsf(const PsfFont& psf) {
  CellFont font;
  font.cell_height_px = psf.height_px;
  font.default_advance_px = psf.width_px;
  if (psf.HasUnicodeTable()) {
    for (int index = 0; index < psf.glyph_count; ++index) {
      // One glyph may serve several characters. Each one that code page 437 has gets its own copy,
      // because the copy records the Unicode character it stands for.
      for (const char32_t unicode : psf.unicode[static_cast<size_t>(index)]) {
        const std::optional<uint8_t> code = platform::UnicodeToCp437(unicode);
        if (code) Place(font, *code, CellGlyphOfPsf(psf, index, unicode));
      }
    }
  } else {
    // Without a table, a console font is laid out in its code page's order.
    for (int code = 0; code < std::min(psf.glyph_count, 256); ++code) {
      // A font of 512 glyphs gives only its first 256 here, and a shorter one leaves the remaining
      // codes unset. Each code comes up once, so the glyph is assigned without going through
      // Place.
      const auto byte = static_cast<uint8_t>(code);
      font.glyphs[byte] = CellGlyphOfPsf(psf, code, platform::Cp437ToUnicode(byte));
    }
  }
  return font;
}

}  // namespace

namespace {

// PSF1 is known by two bytes and PSF2 by four. The size is tested first so that a short or empty
// file is not read past its end.
bool IsPsf(const std::vector<uint8_t>& bytes) {
  return (bytes.size() >= 2 && bytes[0] == 0x36 && bytes[1] == 0x04) ||
         (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A &&
          bytes[3] == 0x86);
}

bool IsPcf(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 4 && bytes[0] == 0x01 && bytes[1] == 'f' && bytes[2] == 'c' &&
         bytes[3] == 'p';
}

// BDF is text, so a byte order mark and blank space are allowed before the keyword. A file of
// nothing but blanks has no first character and is refused.
bool IsBdf(const std::vector<uint8_t>& bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text.substr(first).starts_with("STARTFONT");
}

store::FontFields BdfFromBytes(const std::vector<uint8_t>& bytes, const std::string& path,
                               const FontImportOptions& options) {
  // The view borrows from bytes without copying, so bytes must stay alive and unchanged while the
  // parser runs.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return LayOutFont(CellFontOfBdf(ParseBdfFont(text, path)), options, path);
}

// A compiled font's glyphs come out as a text font's, so both share every later step.
store::FontFields PcfFromBytes(const std::vector<uint8_t>& bytes, const std::string& path,
                               const FontImportOptions& options) {
  return LayOutFont(CellFontOfBdf(ParsePcfFont(bytes, path)), options, path);
}

store::FontFields PsfFromBytes(const std::vector<uint8_t>& bytes, const std::string& path,
                               const FontImportOptions& options) {
  return LayOutFont(CellFontOfPsf(ParsePsfFont(bytes, path)), options, path);
}

}  // namespace

// The content is not tested for its format here: ParseBdfFont gets whatever the file holds.
store::FontFields ImportBdfFont(const std::filesystem::path& bdf,
                                const FontImportOptions& options) {
  return BdfFromBytes(ReadFontFile(bdf), bdf.string(), options);
}

store::FontFields ImportPcfFont(const std::filesystem::path& pcf,
                                const FontImportOptions& options) {
  return PcfFromBytes(ReadFontFile(pcf), pcf.string(), options);
}

store::FontFields ImportPsfFont(const std::filesystem::path& psf,
                                const FontImportOptions& options) {
  return PsfFromBytes(ReadFontFile(psf), psf.string(), options);
}

store::FontFields ImportFont(const std::filesystem::path& file, const FontImportOptions& options) {
  // The bytes are already inflated, so a compressed font is recognised by what it contains. The
  // order of the tests below does not matter, since no two of them accept the same first byte.
  const std::vector<uint8_t> bytes = ReadFontFile(file);
  if (IsPsf(bytes)) return PsfFromBytes(bytes, file.string(), options);
  if (IsBdf(bytes)) return BdfFromBytes(bytes, file.string(), options);
  if (IsPcf(bytes)) return PcfFromBytes(bytes, file.string(), options);
  throw ToolError(file.string() + ": neither a BDF, a PCF nor a PSF font");
}

// Reads the file directly, not through ReadFontFile, so gzip data is not inflated. The records
// come back in file order.
std::vector<store::FontFields> ReadFontsFile(const std::filesystem::path& fonts) {
  std::ifstream in(fonts, std::ios::binary);
  if (!in) throw ToolError(fonts.string() + ": cannot be opened");
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (in.bad()) throw ToolError(fonts.string() + ": cannot be read");
  // An empty file needs its own test because 0 leaves no remainder. At 2329 bytes a record, 4658
  // bytes are two records and 4659 are an error. The loop below relies on this: its last slice
  // ends exactly at the end of the data.
  if (bytes.empty() || bytes.size() % store::kFontRecordBytes != 0) {
    throw ToolError(fonts.string() + ": " + std::to_string(bytes.size()) +
                    " bytes, not a whole number of 2329-byte font records");
  }
  std::vector<store::FontFields> records;
  for (size_t offset = 0; offset < bytes.size(); offset += store::kFontRecordBytes) {
    records.push_back(store::ParseFontRecord(
        std::span<const uint8_t>(bytes).subspan(offset, store::kFontRecordBytes)));
  }
  return records;
}

}  // namespace lectern::tools
