// Text BDF bitmap fonts: the glyphs with their metrics, as the file gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectern::tools {

// What the ENCODING numbers of a font mean, from its CHARSET_REGISTRY and CHARSET_ENCODING.
enum class BdfCharset { Unicode, Latin1, CodePage437 };

struct BdfGlyph {
  std::string name;
  int encoding = -1;   // -1: the glyph has no code in the font's character set
  int advance_px = 0;  // DWIDTH, or the font's own when the glyph gives none
  int width_px = 0;    // BBX: the bitmap's size and the offset of its lower left corner from
  int height_px = 0;   // the origin on the baseline, y counted upwards
  int x_offset_px = 0;
  int y_offset_px = 0;
  std::vector<uint8_t> rows;  // height_px rows of (width_px + 7) / 8 bytes, leftmost pixel in bit 7
  int line = 0;               // of STARTCHAR, for messages

  bool Pixel(int x, int row) const;  // row 0 is the top row of the bitmap
};

struct BdfFont {
  BdfCharset charset = BdfCharset::Unicode;
  int ascent_px = 0;   // the cell above and below the baseline: FONT_ASCENT and FONT_DESCENT, or
  int descent_px = 0;  // the font's bounding box without them
  int bounding_width_px = 0;
  std::vector<BdfGlyph> glyphs;
};

// The character set that a font's CHARSET_REGISTRY and CHARSET_ENCODING name (compiled fonts
// carry the same two properties). Throws ToolError ("PATH: ...") for one that cannot be mapped to
// code page 437.
BdfCharset CharsetOf(const std::string& registry, const std::string& encoding,
                     const std::string& path);

// Throws ToolError, as "PATH:LINE: what is wrong" for a fault at a line of the file, or as
// "PATH: ..." for a character set that cannot be mapped to code page 437.
BdfFont ParseBdfFont(std::string_view text, const std::string& path);

}  // namespace lectern::tools
