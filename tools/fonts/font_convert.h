// Font import and export: bitmap fonts (BDF, PCF, Windows FNT and FON, console PSF) and outline
// fonts drawn at a small pixel height become FONTS records, and
// a FONTS record becomes a PNG sheet that shows every character's columns.
//
// An imported font keeps only what the player can draw: characters of code page 437, 8 glyph rows,
// at most 1801 columns in all. Each glyph is trimmed to its inked columns, so text set in it is
// proportional; the box-drawing, shade and block characters keep their whole cell width so that
// frames and bars join up. When the columns run out, characters are left out from the end of this
// order, and the ones left out are reported:
//   1. printable ASCII, 32 to 126
//   2. shades, box drawing and blocks, 176 to 223
//   3. accented letters, currency and punctuation, 128 to 175
//   4. Greek letters, mathematical signs and the no-break space, 224 to 255
//   5. the symbols of 1 to 31 and 127 (smileys, arrows, the house)
// Character 0 is never imported: the adapter shows nothing for it either. Nor is a blank glyph
// other than the space and the no-break space: fonts fill the places they lack with blanks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/font_record.h"
#include "tools/fonts/font_kind.h"

namespace lectern::tools {

struct FontImportOptions {
  std::string font_name{};     // code page 437, at most 12 characters; empty: the file's stem
  uint8_t line_height_px = 0;  // 0: the font's own height (at most 8 glyph rows are kept)
  int space_width_px = 0;      // 0: from the font
  // The pixel height an outline font is drawn at (1 to 8), or the size taken from a bitmap font
  // file of several; 0: a bitmap font's own (or its tallest of at most 8 rows).
  int pixel_height_px = 0;
  // Told of every character left out for want of columns, one whole line each. Empty: the lines
  // go to stderr as "lectern: ...".
  std::function<void(const std::string&)> warn{};
};

// Any font file of the forms FontKind names, gzip-compressed too, told apart by its content:
// PSF (version 1 or 2) by our own reader, mapped through its Unicode table or taken to be in
// code page order; the others through FreeType (see CellFontThroughFreeType). With `expected`, a
// file of another form is refused with the key that fits it. Throws ToolError ("PATH: what").
store::FontFields ImportFont(const std::filesystem::path& file, const FontImportOptions& options,
                             std::optional<FontKind> expected = std::nullopt);

// The records of a FONTS file. Throws ToolError for a file that is empty, cannot be read or does
// not hold whole records.
std::vector<store::FontFields> ReadFontsFile(const std::filesystem::path& fonts);

// A sheet of the 256 characters in a 16 x 16 grid, character code = row * 16 + column. Throws
// ToolError when the file cannot be written.
void WriteFontSheetPng(const std::filesystem::path& png, const store::FontFields& font);

}  // namespace lectern::tools
