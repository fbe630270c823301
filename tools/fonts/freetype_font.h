// Bitmap and outline fonts through FreeType: BDF, PCF, Windows FNT and FON, and any outline font
// FreeType reads, rendered in monochrome at a pixel height of at most 8. Their glyphs come out in
// the source font's cell, mapped to code page 437, for the shared layout step.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tools/fonts/font_kind.h"
#include "tools/fonts/glyph_layout.h"

namespace lectern::tools {

// The form FreeType sees in the bytes; nothing for bytes it cannot read as a font (PSF included).
std::optional<FontKind> FreeTypeFontKind(std::span<const uint8_t> bytes);

// The font's glyphs through FreeType. A bitmap font's own strike is taken (of a file of several
// sizes, the one of `pixel_height_px` when given, else the tallest of at most 8 rows); an outline
// font is rendered at `pixel_height_px`, which it needs. Characters are mapped to code page 437
// from the font's character set: BDF and PCF by their registry (Unicode, Latin-1 or code page
// 437), Windows fonts by their character set (ANSI as Latin-1, OEM as code page 437), outline
// fonts through Unicode. Throws ToolError ("PATH: what").
CellFont CellFontThroughFreeType(std::span<const uint8_t> bytes, const std::string& path,
                                 int pixel_height_px);

}  // namespace lectern::tools
