// The forms of font file that font import reads.
#pragma once

namespace lectern::tools {

// Each with the word a lesson source names a font file of it by.
enum class FontKind { Bdf, Pcf, Psf, WindowsFnt, Outline };

// The largest height an outline font is drawn at: a glyph column holds 8 pixels.
inline constexpr int kMaxRenderHeightPx = 8;

// "bdf", "pcf", "psf", "fon" or "outline"; and what a message calls the form ("a PCF font").
const char* FontKindKey(FontKind kind);
const char* FontKindName(FontKind kind);

}  // namespace lectern::tools
