#include "tools/fonts/freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_FONT_FORMATS_H
#include FT_WINFONTS_H

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

#include "platform/cp437.h"
#include "tools/fonts/bdf_charset.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

// A FreeType library and one face, each closed when it goes out of scope.
struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryCloser>;
using Face = std::unique_ptr<FT_FaceRec_, FaceCloser>;

Library OpenLibrary() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw ToolError("FreeType cannot be started");
  return Library(library);
}

// Nothing when FreeType cannot read the bytes as a font; FreeType reads them in place, so the
// bytes must outlive the face.
Face OpenFace(FT_Library library, std::span<const uint8_t> bytes, FT_Long index) {
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), index, &face) !=
      0) {
    return nullptr;
  }
  return Face(face);
}

std::optional<FontKind> KindOf(FT_Face face) {
  const char* format = FT_Get_Font_Format(face);
  if (format == nullptr) return std::nullopt;
  const std::string_view name(format);
  if (name == "BDF") return FontKind::Bdf;
  if (name == "PCF") return FontKind::Pcf;
  if (name == "Windows FNT") return FontKind::WindowsFnt;
  if (FT_IS_SCALABLE(face)) return FontKind::Outline;
  return std::nullopt;
}

// The character set of the codes the face's character map gives.
BdfCharset CharsetOf(FT_Face face, FontKind kind, const std::string& path) {
  if (kind == FontKind::Bdf || kind == FontKind::Pcf) {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    // A font without the two properties is taken to be in Unicode, as X does.
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) != 0) return BdfCharset::Unicode;
    return BdfCharsetOf(registry != nullptr ? registry : "", encoding != nullptr ? encoding : "",
                        path);
  }
  if (kind == FontKind::WindowsFnt) {
    FT_WinFNT_HeaderRec header{};
    if (FT_Get_WinFNT_Header(face, &header) == 0) {
      if (header.charset == FT_WinFNT_ID_OEM) return BdfCharset::CodePage437;
      if (header.charset == FT_WinFNT_ID_CP1252) return BdfCharset::Latin1;
      throw ToolError(path + ": the font's characters are in Windows character set " +
                      std::to_string(header.charset) +
                      "; Windows fonts in the ANSI (0) or OEM (255) set can be imported");
    }
  }
  return BdfCharset::Unicode;
}

struct Mapped {
  uint8_t code;
  char32_t unicode;
};

std::optional<Mapped> MapCode(BdfCharset charset, FT_ULong code) {
  if (charset == BdfCharset::CodePage437) {
    if (code > 255) return std::nullopt;
    const auto byte = static_cast<uint8_t>(code);
    return Mapped{byte, platform::Cp437ToUnicode(byte)};
  }
  // Latin-1's codes are the first 256 of Unicode; Windows' ANSI set differs only in 128 to 159,
  // which are left out.
  if (charset == BdfCharset::Latin1 && (code > 255 || (code >= 128 && code < 160))) {
    return std::nullopt;
  }
  if (code > 0x10FFFF) return std::nullopt;
  const auto unicode = static_cast<char32_t>(code);
  const std::optional<uint8_t> byte = platform::UnicodeToCp437(unicode);
  if (!byte) return std::nullopt;
  return Mapped{*byte, unicode};
}

// Of a file of several faces (a FON file holds one for each size), the one asked for, or the
// tallest that fits in 8 rows, or else the first.
Face ChooseFace(FT_Library library, std::span<const uint8_t> bytes, Face first,
                int pixel_height_px) {
  const FT_Long count = first->num_faces;
  if (count <= 1) return first;
  const auto height_of = [](FT_Face face) {
    return face->num_fixed_sizes > 0 ? face->available_sizes[0].height : 0;
  };
  Face best = std::move(first);
  for (FT_Long index = 1; index < count; ++index) {
    Face face = OpenFace(library, bytes, index);
    if (!face) continue;
    const int height = height_of(face.get());
    const int best_height = height_of(best.get());
    const bool better = pixel_height_px > 0
                            ? height == pixel_height_px && best_height != pixel_height_px
                            : height <= kMaxRenderHeightPx &&
                                  (best_height > kMaxRenderHeightPx || height > best_height);
    if (better) best = std::move(face);
  }
  return best;
}

void SetSize(FT_Face face, FontKind kind, int pixel_height_px, const std::string& path) {
  if (kind == FontKind::Outline) {
    if (pixel_height_px < 1 || pixel_height_px > kMaxRenderHeightPx) {
      throw ToolError(path + ": an outline font is drawn at a pixel height of 1 to " +
                      std::to_string(kMaxRenderHeightPx) +
                      "; give it one (--pixels=N, or pixel_height in a lesson source)");
    }
    // The height is the text row's, ascenders and descenders included, as a bitmap font's cell
    // is; the em is the part of it that the font's own ascender and descender leave.
    const double row_ems =
        static_cast<double>(face->ascender - face->descender) / face->units_per_EM;
    const auto em_px = static_cast<FT_UInt>(
        std::max(1.0, std::floor(pixel_height_px / (row_ems > 0 ? row_ems : 1.0))));
    if (FT_Set_Pixel_Sizes(face, 0, em_px) != 0) {
      throw ToolError(path + ": cannot be drawn " + std::to_string(pixel_height_px) +
                      " pixels high");
    }
    return;
  }
  if (face->num_fixed_sizes < 1) throw ToolError(path + ": the font has no bitmaps");
  int strike = 0;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    if (face->available_sizes[i].height == pixel_height_px) strike = i;
  }
  if (FT_Select_Size(face, strike) != 0) throw ToolError(path + ": its bitmaps cannot be read");
}

// `cell_rows`: the rows the glyph is cut to (an outline's lines that run the full height of the
// font, such as box drawing, reach past its row), or 0 to keep every row.
CellGlyph GlyphOf(FT_GlyphSlot slot, int ascent_px, int cell_rows, char32_t unicode) {
  const FT_Bitmap& bitmap = slot->bitmap;
  CellGlyph glyph;
  // Bitmap fonts give whole pixels; an outline's advance is rounded to the nearest.
  glyph.advance_px = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left_px = slot->bitmap_left;
  glyph.top_row = ascent_px - slot->bitmap_top;
  glyph.width_px = static_cast<int>(bitmap.width);
  glyph.height_px = static_cast<int>(bitmap.rows);
  glyph.unicode = unicode;
  glyph.pixels.resize(static_cast<size_t>(glyph.width_px) * static_cast<size_t>(glyph.height_px));
  // A glyph with no ink may come without any bitmap memory at all; one whose rows are narrower
  // than its width, or in a pixel format read here neither as bits nor as bytes, is not read, so
  // that a damaged font can never make us read past the memory FreeType gave.
  if (bitmap.buffer == nullptr) return glyph;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  const int row_bytes = mono ? (glyph.width_px + 7) / 8 : glyph.width_px;
  if ((!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) || bitmap.pitch < row_bytes) {
    glyph.pixels.assign(glyph.pixels.size(), 0);
    return glyph;
  }
  for (int y = 0; y < glyph.height_px; ++y) {
    const uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width_px; ++x) {
      const int cell_row = glyph.top_row + y;
      const bool inside = cell_rows == 0 || (cell_row >= 0 && cell_row < cell_rows);
      const bool ink = mono ? ((row[x / 8] >> (7 - x % 8)) & 1) != 0 : row[x] >= 128;
      if (!inside) continue;
      glyph.pixels[static_cast<size_t>(y) * static_cast<size_t>(glyph.width_px) +
                   static_cast<size_t>(x)] = ink ? 1 : 0;
    }
  }
  return glyph;
}

// FONT_ASCENT and FONT_DESCENT where a BDF or PCF font has them (FreeType's own metrics are
// rounded from the bounding box otherwise).
std::optional<int> BdfInteger(FT_Face face, const char* name) {
  BDF_PropertyRec property{};
  if (FT_Get_BDF_Property(face, name, &property) != 0) return std::nullopt;
  if (property.type == BDF_PROPERTY_TYPE_INTEGER) return static_cast<int>(property.u.integer);
  if (property.type == BDF_PROPERTY_TYPE_CARDINAL) return static_cast<int>(property.u.cardinal);
  return std::nullopt;
}

// The width a space gets when the font has none: a BDF font's FONTBOUNDINGBOX (which FreeType
// does not pass on), any other font's ink over all its glyphs, as that box is for a BDF font.
int DefaultAdvance(FT_Face face, FontKind kind, std::span<const uint8_t> bytes) {
  if (kind == FontKind::Bdf) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (size_t at = text.find("FONTBOUNDINGBOX"); at != std::string_view::npos;
         at = text.find("FONTBOUNDINGBOX", at + 1)) {
      if (at != 0 && text[at - 1] != '\n') continue;
      int width_px = 0;
      const char* first = text.data() + at + std::string_view("FONTBOUNDINGBOX").size();
      while (first < text.data() + text.size() && (*first == ' ' || *first == '\t')) ++first;
      const auto [end, error] = std::from_chars(first, text.data() + text.size(), width_px);
      if (error == std::errc()) return width_px;
      break;
    }
  }
  std::optional<FT_Pos> left, right;
  for (FT_Long index = 0; index < face->num_glyphs; ++index) {
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(index), FT_LOAD_DEFAULT) != 0) continue;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    if (m.width == 0) continue;
    left = std::min(left.value_or(m.horiBearingX), m.horiBearingX);
    right = std::max(right.value_or(m.horiBearingX + m.width), m.horiBearingX + m.width);
  }
  if (!left) return static_cast<int>((face->size->metrics.max_advance + 32) >> 6);
  return static_cast<int>((*right - *left + 32) >> 6);
}

}  // namespace

const char* FontKindKey(FontKind kind) {
  switch (kind) {
    case FontKind::Bdf:
      return "bdf";
    case FontKind::Pcf:
      return "pcf";
    case FontKind::Psf:
      return "psf";
    case FontKind::WindowsFnt:
      return "fon";
    case FontKind::Outline:
      return "outline";
  }
  return "";
}

const char* FontKindName(FontKind kind) {
  switch (kind) {
    case FontKind::Bdf:
      return "a BDF font";
    case FontKind::Pcf:
      return "a PCF font";
    case FontKind::Psf:
      return "a PSF console font";
    case FontKind::WindowsFnt:
      return "a Windows FNT or FON font";
    case FontKind::Outline:
      return "an outline font";
  }
  return "";
}

std::optional<FontKind> FreeTypeFontKind(std::span<const uint8_t> bytes) {
  const Library library = OpenLibrary();
  const Face face = OpenFace(library.get(), bytes, 0);
  if (!face) return std::nullopt;
  return KindOf(face.get());
}

CellFont CellFontThroughFreeType(std::span<const uint8_t> bytes, const std::string& path,
                                 int pixel_height_px) {
  const Library library = OpenLibrary();
  Face face = OpenFace(library.get(), bytes, 0);
  const std::optional<FontKind> kind = face ? KindOf(face.get()) : std::nullopt;
  if (!kind) throw ToolError(path + ": not a font that can be read");
  face = ChooseFace(library.get(), bytes, std::move(face), pixel_height_px);
  SetSize(face.get(), *kind, pixel_height_px, path);
  const BdfCharset charset = CharsetOf(face.get(), *kind, path);
  if (*kind == FontKind::Outline && FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0) {
    throw ToolError(path + ": the font has no Unicode character map");
  }
  if (*kind != FontKind::Outline && face->num_charmaps > 0) {
    FT_Set_Charmap(face.get(), face->charmaps[0]);
  }

  const FT_Size_Metrics& metrics = face->size->metrics;
  const int ascent_px = BdfInteger(face.get(), "FONT_ASCENT")
                            .value_or(static_cast<int>((metrics.ascender + 32) >> 6));
  const int descent_px = BdfInteger(face.get(), "FONT_DESCENT")
                             .value_or(static_cast<int>((-metrics.descender + 32) >> 6));
  CellFont font;
  font.cell_height_px = *kind == FontKind::Outline ? pixel_height_px : ascent_px + descent_px;
  font.default_advance_px = DefaultAdvance(face.get(), *kind, bytes);
  const FT_Int32 load = *kind == FontKind::Outline ? FT_LOAD_RENDER | FT_LOAD_TARGET_MONO
                                                   : FT_LOAD_RENDER | FT_LOAD_MONOCHROME;
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_First_Char(face.get(), &index); index != 0;
       code = FT_Get_Next_Char(face.get(), code, &index)) {
    const std::optional<Mapped> mapped = MapCode(charset, code);
    // A font may give a character twice; the first one stays.
    if (!mapped || font.glyphs[mapped->code]) continue;
    if (FT_Load_Glyph(face.get(), index, load) != 0) {
      throw ToolError(path + ": the glyph of character code " + std::to_string(code) +
                      " cannot be read");
    }
    font.glyphs[mapped->code] = GlyphOf(
        face->glyph, ascent_px, *kind == FontKind::Outline ? pixel_height_px : 0, mapped->unicode);
  }
  return font;
}

}  // namespace lectern::tools
