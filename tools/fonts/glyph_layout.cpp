#include "tools/fonts/glyph_layout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "platform/cp437.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

constexpr int kGlyphRows = 8;
constexpr int kMaxNameChars = 12;
// A text row taller than the screen makes no sense; the font's own height is held to this.
constexpr int kMaxLineHeightPx = 200;

// Shades, box drawing and blocks keep the whole cell so that neighbours touch.
bool KeepsFullWidth(uint8_t code) {
  return code >= 176 && code <= 223;
}
bool IsSpace(uint8_t code) {
  return code == 32 || code == 255;
}

struct Ink {
  int left_px, right_px;    // pen columns, inclusive
  int top_row, bottom_row;  // cell rows, inclusive
};

std::optional<Ink> InkOf(const CellGlyph& glyph) {
  std::optional<Ink> ink;
  for (int y = 0; y < glyph.height_px; ++y) {
    for (int x = 0; x < glyph.width_px; ++x) {
      if (!glyph.Pixel(x, y)) continue;
      const int px = x + glyph.left_px;
      const int row = y + glyph.top_row;
      if (!ink) {
        ink = Ink{px, px, row, row};
      } else {
        ink->left_px = std::min(ink->left_px, px);
        ink->right_px = std::max(ink->right_px, px);
        ink->top_row = std::min(ink->top_row, row);
        ink->bottom_row = std::max(ink->bottom_row, row);
      }
    }
  }
  return ink;
}

std::string CharacterText(uint8_t code, const CellGlyph& glyph) {
  std::string text;
  const char32_t ch = glyph.unicode != 0 ? glyph.unicode : platform::Cp437ToUnicode(code);
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X ", static_cast<unsigned>(ch));
  text += hex;
  platform::AppendUtf8(text, ch);
  return text;
}

std::string DefaultName(const std::string& path) {
  std::filesystem::path file = std::filesystem::path(path).filename();
  if (file.extension() == ".gz") file = file.stem();
  std::string name = file.stem().string();
  // Only the characters the record can hold: code page 437, at most 12.
  std::string kept;
  size_t pos = 0;
  while (pos < name.size() && static_cast<int>(kept.size()) < kMaxNameChars) {
    const std::optional<char32_t> ch = platform::NextUtf8(name, pos);
    const std::optional<uint8_t> code = ch ? platform::UnicodeToCp437(*ch) : std::nullopt;
    if (code && *code != 0) kept += static_cast<char>(*code);
  }
  return kept;
}

// How many cell rows the glyph rows start below the top of the cell. The cell's top row is row 0
// when all ink fits below it; ink above the cell or below row 7 moves the rows just far enough.
int RowOffset(const CellFont& font, const std::string& path) {
  std::optional<Ink> all;
  uint8_t tallest_code = 0;
  int tallest_rows = 0;
  for (int code = 1; code < 256; ++code) {
    if (!font.glyphs[code]) continue;
    const std::optional<Ink> ink = InkOf(*font.glyphs[code]);
    if (!ink) continue;
    if (ink->bottom_row - ink->top_row + 1 > tallest_rows) {
      tallest_rows = ink->bottom_row - ink->top_row + 1;
      tallest_code = static_cast<uint8_t>(code);
    }
    if (!all) {
      all = ink;
    } else {
      all->top_row = std::min(all->top_row, ink->top_row);
      all->bottom_row = std::max(all->bottom_row, ink->bottom_row);
    }
  }
  if (!all) return 0;
  const int rows = all->bottom_row - all->top_row + 1;
  // Glyph rows are the 8 bits of a column byte. Clipping a taller font would cut letters in
  // half, so it is refused with what would not fit.
  if (rows > kGlyphRows) {
    std::string what = path + ": the glyphs span " + std::to_string(rows) + " rows";
    if (tallest_rows > kGlyphRows) {
      what += " (" + CharacterText(tallest_code, *font.glyphs[tallest_code]) + " alone has " +
              std::to_string(tallest_rows) + ")";
    }
    throw ToolError(what + "; a font holds 8 rows");
  }
  if (all->top_row < 0) return all->top_row;
  return std::max(0, all->bottom_row - (kGlyphRows - 1));
}

// The columns of a glyph from pen column first_px to last_px, rows from row_offset on.
std::vector<uint8_t> Columns(const CellGlyph& glyph, int first_px, int last_px, int row_offset) {
  std::vector<uint8_t> columns(static_cast<size_t>(std::max(0, last_px - first_px + 1)), 0);
  for (int y = 0; y < glyph.height_px; ++y) {
    const int row = y + glyph.top_row - row_offset;
    if (row < 0 || row >= kGlyphRows) continue;
    for (int x = 0; x < glyph.width_px; ++x) {
      const int px = x + glyph.left_px;
      if (px < first_px || px > last_px || !glyph.Pixel(x, y)) continue;
      columns[static_cast<size_t>(px - first_px)] |= static_cast<uint8_t>(1u << row);
    }
  }
  return columns;
}

void AppendRange(std::string& out, const std::vector<uint8_t>& run,
                 const std::vector<std::string>& shown) {
  if (!out.empty()) out += ", ";
  out += std::to_string(run.front());
  if (run.size() > 1) out += "-" + std::to_string(run.back());
  out += " ";
  for (const uint8_t code : run) out += shown[code];
}

// "224-254 αß..., 1-31 ☺☻...": runs of consecutive codes in the order they were left out.
std::string DescribeCodes(const std::vector<uint8_t>& codes) {
  std::vector<std::string> shown(256);
  for (int code = 1; code < 256; ++code) {
    platform::AppendUtf8(shown[code], platform::Cp437ToUnicode(static_cast<uint8_t>(code)));
  }
  std::string out;
  std::vector<uint8_t> run;
  for (const uint8_t code : codes) {
    if (!run.empty() && code != run.back() + 1) {
      AppendRange(out, run, shown);
      run.clear();
    }
    run.push_back(code);
  }
  if (!run.empty()) AppendRange(out, run, shown);
  return out;
}

}  // namespace

std::vector<uint8_t> KeepOrder() {
  std::vector<uint8_t> order;
  const auto add = [&](int first, int last) {
    for (int code = first; code <= last; ++code) order.push_back(static_cast<uint8_t>(code));
  };
  add(32, 126);
  add(176, 223);
  add(128, 175);
  add(224, 255);
  add(1, 31);
  add(127, 127);
  return order;
}

store::FontFields LayOutFont(const CellFont& font, const FontImportOptions& options,
                             const std::string& path) {
  if (options.space_width_px < 0) throw ToolError(path + ": a space cannot be narrower than 0");
  std::string name = options.font_name.empty() ? DefaultName(path) : options.font_name;
  if (static_cast<int>(name.size()) > kMaxNameChars) {
    throw ToolError(path + ": the font name \"" + options.font_name +
                    "\" is longer than 12 characters");
  }
  bool any = false;
  for (int code = 1; code < 256; ++code) any = any || font.glyphs[code].has_value();
  if (!any) throw ToolError(path + ": the font has no characters of code page 437");

  const int row_offset = RowOffset(font, path);
  const int space_width_px =
      options.space_width_px > 0
          ? options.space_width_px
          : (font.glyphs[32] ? font.glyphs[32]->advance_px : font.default_advance_px);
  if (space_width_px <= 0) {
    throw ToolError(path +
                    ": the space has no width (the player would not use the font); give "
                    "it one");
  }

  std::vector<store::Glyph> glyphs;
  std::vector<uint8_t> left_out;
  size_t columns_used = 0;
  int rows_used = 1;
  for (const uint8_t code : KeepOrder()) {
    const std::optional<CellGlyph>& glyph = font.glyphs[code];
    if (!glyph && code != ' ') continue;  // a font without a space still gets one
    const std::optional<Ink> ink = glyph ? InkOf(*glyph) : std::nullopt;
    std::vector<uint8_t> columns;
    if (!ink) {
      // Both spaces take the space's width. Any other blank glyph is a hole in the source font
      // (console fonts fill unused places with blanks), not worth columns of nothing.
      if (!IsSpace(code)) continue;
      columns.assign(static_cast<size_t>(space_width_px), 0);
    } else {
      const int first_px = KeepsFullWidth(code) ? std::min(0, ink->left_px) : ink->left_px;
      const int last_px =
          KeepsFullWidth(code) ? std::max(glyph->advance_px - 1, ink->right_px) : ink->right_px;
      columns = Columns(*glyph, first_px, last_px, row_offset);
      rows_used = std::max(rows_used, ink->bottom_row - row_offset + 1);
    }
    if (!left_out.empty() || columns_used + columns.size() > store::kGlyphBitmapBytes) {
      left_out.push_back(code);
      continue;
    }
    columns_used += columns.size();
    glyphs.push_back({.code = code, .columns = std::move(columns)});
  }
  if (!left_out.empty()) {
    const std::string line =
        path + ": left out " + std::to_string(left_out.size()) +
        " characters that did not fit in 1801 columns: " + DescribeCodes(left_out);
    if (options.warn) {
      options.warn(line);
    } else {
      std::cerr << "lectern: " << line << "\n";
    }
  }

  const int height_px = options.line_height_px > 0
                            ? options.line_height_px
                            : std::clamp(font.cell_height_px, rows_used, kMaxLineHeightPx);
  return store::FontWithGlyphs(std::move(name), static_cast<uint8_t>(height_px), glyphs);
}

}  // namespace lectern::tools
