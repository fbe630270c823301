/*
 * Brings font files into the program's own font records. ImportFont tells the kind from the bytes,
 * has either the PSF path or FreeType turn them into a CellFont, whose glyphs are indexed by code
 * page 437 code, and lets LayOutFont make the record from that. ReadFontsFile is separate: it
 * splits a file that already consists of such records.
 */
#include "tools/fonts/font_convert.h"

#include <fstream>
#include <iterator>

#include "platform/cp437.h"
#include "tools/fonts/font_file.h"
#include "tools/fonts/freetype_font.h"
#include "tools/fonts/glyph_layout.h"
#include "tools/fonts/psf_font.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

// A font may give a character twice (a PSF table can list it under two glyphs); the first one
// stays.
void Place(CellFont& font, uint8_t code, CellGlyph glyph) {
  if (!font.glyphs[code]) font.glyphs[code] = std::move(glyph);
}

CellGlyph CellGlyphOfPsf(const PsfFont& psf, int index, char32_t unicode) {
  CellGlyph glyph;
  glyph.advance_px = psf.width_px;
  glyph.width_px = psf.width_px;
  glyph.height_px = psf.height_px;
  glyph.unicode = unicode;
  // One byte for each pixel, row after row: in a glyph 8 wide, x 3 of row 2 is at 2 * 8 + 3 = 19.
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
      for (const char32_t unicode : psf.unicode[static_cast<size_t>(index)]) {
        // Characters outside code page 437 are skipped. A glyph listed for several characters is
        // placed once for each of their codes.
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

namespace {

// Each signature is tested only after its length, so an empty or very short file is simply not
// PSF.
bool IsPsf(const std::vector<uint8_t>& bytes) {
  return (bytes.size() >= 2 && bytes[0] == 0x36 && bytes[1] == 0x04) ||
         (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A &&
          bytes[3] == 0x86);
}

store::FontFields PsfFromBytes(const std::vector<uint8_t>& bytes, const std::string& path,
                               const FontImportOptions& options) {
  return LayOutFont(CellFontOfPsf(ParsePsfFont(bytes, path)), options, path);
}

}  // namespace

store::FontFields ImportFont(const std::filesystem::path& file, const FontImportOptions& options,
                             std::optional<FontKind> expected) {
  const std::vector<uint8_t> bytes = ReadFontFile(file);
  // The PSF test comes first, and FreeType is asked only about files that fail it.
  const std::optional<FontKind> kind = IsPsf(bytes) ? FontKind::Psf : FreeTypeFontKind(bytes);
  if (!kind) {
    throw ToolError(file.string() +
                    ": not a font that can be read (BDF, PCF, PSF, Windows FNT or FON, or an "
                    "outline font)");
  }
  // Without an expected kind, whatever was recognised is accepted.
  if (expected && *kind != *expected) {
    throw ToolError(file.string() + ": is " + FontKindName(*kind) + ", not " +
                    FontKindName(*expected) + "; give it under " + FontKindKey(*kind) + " instead");
  }
  if (*kind == FontKind::Psf) return PsfFromBytes(bytes, file.string(), options);
  return LayOutFont(CellFontThroughFreeType(bytes, file.string(), options.pixel_height_px), options,
                    file.string());
}

std::vector<store::FontFields> ReadFontsFile(const std::filesystem::path& fonts) {
  std::ifstream in(fonts, std::ios::binary);
  if (!in) throw ToolError(fonts.string() + ": cannot be opened");
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (in.bad()) throw ToolError(fonts.string() + ": cannot be read");
  // An empty file must be refused by itself, since 0 is a multiple of the record size. The
  // division without remainder also ensures that the last subspan below is a full record.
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
