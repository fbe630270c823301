// Font import and export: BDF and PCF bitmap fonts and console PSF fonts become FONTS records, and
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
#include <string>
#include <vector>

#include "store/font_record.h"

namespace lectern::tools {

struct FontImportOptions {
  std::string font_name{};     // code page 437, at most 12 characters; empty: the file's stem
  uint8_t line_height_px = 0;  // 0: the font's own height (at most 8 glyph rows are kept)
  int space_width_px = 0;      // 0: from the font
  // Told of every character left out for want of columns, one whole line each. Empty: the lines
  // go to stderr as "lectern: ...".
  std::function<void(const std::string&)> warn{};
};

// Text BDF. Characters are mapped to code page 437 from Unicode (registry ISO10646, or no
// registry), from Latin-1 (ISO8859-1), or taken as they are from a code page 437 font (registries
// IBM, CP437, IBM-CP437 or MICROSOFT-CP437). Throws ToolError ("PATH:LINE: what" for a fault in
// the file).
store::FontFields ImportBdfFont(const std::filesystem::path& bdf, const FontImportOptions& options);
// Compiled BDF (PCF), gzip-compressed too; characters are mapped as for BDF, and a PCF font gives
// the same record as the BDF it was compiled from. Throws ToolError ("PATH: what").
store::FontFields ImportPcfFont(const std::filesystem::path& pcf, const FontImportOptions& options);
// PSF1 or PSF2, gzip-compressed too. A font with a Unicode table is mapped through it; one
// without is taken to be in code page order. Throws ToolError.
store::FontFields ImportPsfFont(const std::filesystem::path& psf, const FontImportOptions& options);

// Any of the three, told apart by the file's content.
store::FontFields ImportFont(const std::filesystem::path& file, const FontImportOptions& options);

// The records of a FONTS file. Throws ToolError for a file that is empty, cannot be read or does
// not hold whole records.
std::vector<store::FontFields> ReadFontsFile(const std::filesystem::path& fonts);

// A sheet of the 256 characters in a 16 x 16 grid, character code = row * 16 + column. Throws
// ToolError when the file cannot be written.
void WriteFontSheetPng(const std::filesystem::path& png, const store::FontFields& font);

}  // namespace lectern::tools
