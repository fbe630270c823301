// Console PSF fonts (versions 1 and 2), read from their uncompressed bytes. Shared by the font
// importer and by the build-time generator of the adapter font.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace lectern::tools {

struct PsfFont {
  int width_px = 0;
  int height_px = 0;
  int glyph_count = 0;
  int row_bytes = 0;            // bytes per glyph row: the width rounded up to whole bytes
  std::vector<uint8_t> glyphs;  // glyph_count glyphs of height_px rows, leftmost pixel in bit 7
  // For each glyph, the Unicode characters it stands for (empty lists without a Unicode table).
  // Combining sequences are left out: a glyph stands for a sequence only as a fallback.
  std::vector<std::vector<char32_t>> unicode;

  bool HasUnicodeTable() const;
  bool Pixel(int glyph, int x, int y) const;
  std::span<const uint8_t> GlyphRows(int glyph) const;
};

// Throws ToolError ("PATH: what is wrong") for bytes that are not a whole PSF font.
PsfFont ParsePsfFont(std::span<const uint8_t> bytes, const std::string& path);

}  // namespace lectern::tools
