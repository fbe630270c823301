#include "tools/fonts/font_convert.h"

#include <string_view>

#include "platform/cp437.h"
#include "tools/fonts/bdf_font.h"
#include "tools/fonts/font_file.h"
#include "tools/fonts/glyph_layout.h"
#include "tools/fonts/psf_font.h"

namespace lectern::tools {
namespace {

// The code page 437 byte for a glyph's code in the font's own character set, and the Unicode
// character it stands for.
struct Mapped {
  uint8_t code;
  char32_t unicode;
};

std::optional<Mapped> MapBdfCode(BdfCharset charset, int encoding) {
  if (encoding < 0) return std::nullopt;
  if (charset == BdfCharset::CodePage437) {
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

// Several source characters may map to one byte; the one that is that byte's own character wins
// over stand-ins, and otherwise the first one stays.
void Place(CellFont& font, uint8_t code, CellGlyph glyph) {
  std::optional<CellGlyph>& slot = font.glyphs[code];
  const char32_t own = platform::Cp437ToUnicode(code);
  if (!slot || (slot->unicode != own && glyph.unicode == own)) slot = std::move(glyph);
}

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
    glyph.pixels.resize(static_cast<size_t>(glyph.width_px * glyph.height_px));
    for (int y = 0; y < glyph.height_px; ++y) {
      for (int x = 0; x < glyph.width_px; ++x) {
        glyph.pixels[static_cast<size_t>(y * glyph.width_px + x)] = source.Pixel(x, y) ? 1 : 0;
      }
    }
    Place(font, mapped->code, std::move(glyph));
  }
  return font;
}

CellGlyph CellGlyphOfPsf(const PsfFont& psf, int index, char32_t unicode) {
  CellGlyph glyph;
  glyph.advance_px = psf.width_px;
  glyph.width_px = psf.width_px;
  glyph.height_px = psf.height_px;
  glyph.unicode = unicode;
  glyph.pixels.resize(static_cast<size_t>(glyph.width_px * glyph.height_px));
  for (int y = 0; y < glyph.height_px; ++y) {
    for (int x = 0; x < glyph.width_px; ++x) {
      glyph.pixels[static_cast<size_t>(y * glyph.width_px + x)] = psf.Pixel(index, x, y) ? 1 : 0;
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
      for (const char32_t unicode : psf.unicode[static_cast<size_t>(index)]) {
        const std::optional<uint8_t> code = platform::UnicodeToCp437(unicode);
        if (code) Place(font, *code, CellGlyphOfPsf(psf, index, unicode));
      }
    }
  } else {
    // Without a table, a console font is laid out in its code page's order.
    for (int code = 0; code < std::min(psf.glyph_count, 256); ++code) {
      const auto byte = static_cast<uint8_t>(code);
      font.glyphs[byte] = CellGlyphOfPsf(psf, code, platform::Cp437ToUnicode(byte));
    }
  }
  return font;
}

}  // namespace

store::FontFields ImportBdfFont(const std::filesystem::path& bdf,
                                const FontImportOptions& options) {
  const std::vector<uint8_t> bytes = ReadFontFile(bdf);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return LayOutFont(CellFontOfBdf(ParseBdfFont(text, bdf.string())), options, bdf.string());
}

store::FontFields ImportPsfFont(const std::filesystem::path& psf,
                                const FontImportOptions& options) {
  const std::vector<uint8_t> bytes = ReadFontFile(psf);
  return LayOutFont(CellFontOfPsf(ParsePsfFont(bytes, psf.string())), options, psf.string());
}

}  // namespace lectern::tools
