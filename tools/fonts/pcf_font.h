// Compiled X11 bitmap fonts (PCF), read from their uncompressed bytes. The glyphs come out in the
// form a text BDF font gives them, so that a compiled font and the text font it was made from go
// through one import path and give the same record.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tools/fonts/bdf_font.h"

namespace lectern::tools {

// The font's glyphs, one for each character code the font gives (a glyph that several codes share
// comes out once for each), in the font's glyph order. Throws ToolError ("PATH: what is wrong")
// for bytes that are not a whole PCF font, or for a character set that cannot be mapped to code
// page 437.
BdfFont ParsePcfFont(std::span<const uint8_t> bytes, const std::string& path);

}  // namespace lectern::tools
