/*
 * Turns the font, library picture and full-screen picture tables of a lesson source into the bytes
 * or entries that the lesson's files hold. Each reader wraps its table in a TableReader, takes the
 * keys it knows, converts what they name and calls Finish last. Failures of the converters are
 * caught and raised again at the node they came from, so the message points into the source. The
 * raw patches are applied to bytes already built, and so override what the other keys gave.
 */
#include "tools/lesson_source/compile_media.h"

#include <algorithm>
#include <set>

#include "pictures/image_library.h"
#include "pictures/img_file.h"
#include "platform/errors.h"
#include "tools/fonts/font_convert.h"
#include "tools/lesson_source/toml_reader.h"
#include "tools/pictures/picture_convert.h"
#include "tools/tool_error.h"

namespace lectern::tools::source {
namespace {

// A glyph is kept as one byte per column with one bit per row, so eight rows are all a column can
// hold.
constexpr size_t kGlyphRows = 8;

std::filesystem::path PathOf(const Compilation& c, const TableReader& r, const toml::node& node,
                             std::string_view key) {
  return SourceFile(r.path(), node, key, c.directory);
}

// Splits the text into rows, then turns them into columns: row j sets bit j, so the top row is the
// lowest bit. The two rows "#." and "##" give the columns 0x03 and 0x02.
std::vector<uint8_t> GlyphColumns(const TableReader& r, const toml::node& value) {
  const auto* text = value.as_string();
  if (text == nullptr) r.Fail(value, "a glyph is a string of rows of '#' and '.'");
  std::vector<std::string> rows;
  std::string row;
  for (const char ch : text->get()) {
    if (ch == '\n') {
      rows.push_back(row);
      row.clear();
    } else if (ch == '#' || ch == '.') {
      row.push_back(ch);
    } else {
      r.Fail(value, std::string("a glyph's rows hold only '#' and '.', not '") + ch + "'");
    }
  }
  // A newline at the end adds no row of its own. An empty text still gets one empty row, which
  // makes a glyph of no columns and keeps rows.front() valid below.
  if (!row.empty() || rows.empty()) rows.push_back(row);
  if (rows.size() > kGlyphRows) r.Fail(value, "a glyph has at most 8 rows");
  std::vector<uint8_t> columns(rows.front().size());
  for (size_t j = 0; j < rows.size(); ++j) {
    // The first row sets the width, so a blank line between drawn rows fails here too.
    if (rows[j].size() != columns.size()) r.Fail(value, "a glyph's rows must be equally long");
    for (size_t i = 0; i < columns.size(); ++i) {
      if (rows[j][i] == '#') columns[i] = static_cast<uint8_t>(columns[i] | (1u << j));
    }
  }
  return columns;
}

std::vector<store::Glyph> ReadGlyphs(const Compilation& c, const TableReader& r,
                                     const toml::node& node) {
  const auto* table = node.as_table();
  if (table == nullptr) r.Fail(node, "glyphs: expected a table of characters");
  std::vector<store::Glyph> glyphs;
  std::set<uint8_t> seen;
  for (const auto& [key, value] : *table) {
    std::string bad;
    // One character must come out as exactly one byte: a longer key gives more bytes, and a
    // character outside the code page gives no value.
    const std::optional<std::string> code = Cp437OfUtf8(key.str(), bad);
    if (!code || code->size() != 1) {
      FailAt(c.path, key.source(),
             "glyphs: '" + std::string(key.str()) + "' is not one character of code page 437");
    }
    const auto byte = static_cast<uint8_t>((*code)[0]);
    // TOML already refuses the same key twice; comparing the converted bytes also catches two
    // different spellings of one character.
    if (!seen.insert(byte).second) {
      FailAt(c.path, key.source(), "glyphs: character " + std::to_string(byte) + " is given twice");
    }
    glyphs.push_back({byte, GlyphColumns(r, value)});
  }
  return glyphs;
}

// Without the key the result is empty and the choice is left to the PNG reader; a value that is
// not a string and an unknown word get the same message.
std::optional<PicturePalette> ReadPalette(TableReader& r) {
  const toml::node* node = r.Take("palette");
  if (node == nullptr) return std::nullopt;
  const auto* word = node->as_string();
  std::optional<PicturePalette> palette;
  if (word != nullptr) palette = PaletteByName(word->get());
  if (!palette) r.Fail(*node, "palette: one of mono, cga0-low, cga0-high, cga1-low, cga1-high");
  return palette;
}

// Takes the palette key from the caller's table as well, so a palette is read only where a PNG is
// given.
ImportedPicture ImportPng(const Compilation& c, TableReader& r, const toml::node& png) {
  const std::filesystem::path path = PathOf(c, r, png, "png");
  const std::optional<PicturePalette> palette = ReadPalette(r);
  try {
    return ReadPicturePng(path, palette);
  } catch (const ToolError& e) {
    r.Fail(png, e.what());
  }
}

std::vector<uint8_t> Packed(const TableReader& r, const toml::node& where,
                            const PictureImage& picture) {
  std::vector<uint8_t> packed = pictures::PackImage(BitmapOf(picture));
  // The limit is on the packed size, so of two pictures with equal dimensions one may fit and the
  // other not.
  if (packed.size() > pictures::kPictureBufferBytes) {
    r.Fail(where, "the picture packs to " + std::to_string(packed.size()) +
                      " bytes; the player reads at most " +
                      std::to_string(pictures::kPictureBufferBytes));
  }
  return packed;
}

}  // namespace

// Builds the font from an imported file or from glyphs drawn in the table, makes the record bytes,
// then lays the raw patches over them. With neither a file nor glyphs the font has an empty glyph
// list.
std::vector<uint8_t> ReadFont(const Compilation& c, const toml::table& table) {
  TableReader r(c.path, table, "a font");
  const std::string name = r.Text("name", 12).value_or("");
  // A font file in any of the forms `lectern font import` reads, under the key of its form.
  static constexpr FontKind kFontFiles[] = {FontKind::Bdf, FontKind::Pcf, FontKind::Psf,
                                            FontKind::WindowsFnt, FontKind::Outline};
  const toml::node* file = nullptr;
  std::optional<FontKind> form;
  int given = 0;
  // Goes through all the forms even after a hit, so that given counts every one present and two of
  // them are refused below.
  for (const FontKind each : kFontFiles) {
    if (const toml::node* node = r.Take(FontKindKey(each))) {
      file = node;
      form = each;
      ++given;
    }
  }
  const toml::node* glyphs = r.Take("glyphs");
  if (given + (glyphs != nullptr) > 1) {
    r.FailHere("give one of bdf, pcf, psf, fon, outline and glyphs");
  }
  store::FontFields font;
  if (file != nullptr) {
    // A zero in these options stands for a key that was not given.
    const FontImportOptions options{
        .font_name = name,
        .line_height_px = static_cast<uint8_t>(r.Int("line_height", 0, 255).value_or(0)),
        .space_width_px = static_cast<int>(r.Int("space_width", 0, 255).value_or(0)),
        .pixel_height_px =
            static_cast<int>(r.Int("pixel_height", 0, kMaxRenderHeightPx).value_or(0))};
    const std::filesystem::path path = PathOf(c, r, *file, FontKindKey(*form));
    try {
      font = ImportFont(path, options, form);
    } catch (const ToolError& e) {
      r.Fail(*file, e.what());
    }
  } else {
    // Only this branch reads height; an imported font has line_height instead.
    const auto height = static_cast<uint8_t>(r.Int("height", 0, 255).value_or(8));
    std::vector<store::Glyph> list;
    if (glyphs != nullptr) list = ReadGlyphs(c, r, *glyphs);
    try {
      font = store::FontWithGlyphs(name, height, list);
    } catch (const platform::FatalError& e) {
      r.Fail(*glyphs, e.what());
    }
  }
  // Built before raw is read, as the patch offsets count from the start of the finished record.
  std::vector<uint8_t> bytes = store::BuildFontRecord(font);
  if (const toml::node* raw = r.Take("raw")) {
    ApplyPatches(bytes, ReadPatches(c.path, *raw), c.path, raw->source());
    // A patch may reach into the start words and columns (a font laid out in some other way
    // than character order), so the patched bytes are the font from here on.
    bytes = store::BuildFontRecord(store::ParseFontRecord(bytes));
  }
  r.Finish();
  return bytes;
}

std::vector<pictures::ILBEntryFields> ReadLibraryPicture(const Compilation& c,
                                                         const toml::table& table) {
  TableReader r(c.path, table, "a library picture");
  const toml::node* name = r.Take("name");
  if (name == nullptr) r.FailHere("name is missing");
  pictures::ILBEntryFields entry{.Name = TextOf(c.path, *name, "name", 8)};
  const toml::node* png = r.Take("png");
  const toml::node* packed = r.Take("packed");
  // The two tests are equal when both keys are present or both are missing, and either case is an
  // error.
  if ((png == nullptr) == (packed == nullptr)) r.FailHere("give png or packed");
  std::optional<pictures::ILBEntryFields> mask;
  if (png != nullptr) {
    const ImportedPicture picture = ImportPng(c, r, *png);
    entry.Packed = Packed(r, *png, picture.picture);
    if (picture.mask) {
      // The player looks the mask of a transparent picture up as its name with '&'.
      if (entry.Name.size() > 7)
        r.Fail(*name, "name: a picture with a mask has at most 7 characters");
      // Made from entry.Name while it is still there; the entry is moved away at the end. Seven
      // characters and the '&' fill the eight a name may have.
      mask = pictures::ILBEntryFields{.Name = entry.Name + "&",
                                      .Packed = Packed(r, *png, *picture.mask)};
    }
  } else {
    entry.Packed = BytesOf(c.path, *packed, "packed", c.directory);
  }
  if (const toml::node* raw = r.Take("raw_name")) {
    // Builds a library of this one entry to get its leading bytes as they would be stored, and
    // cuts them to the length of raw_name. The patches go over those bytes, so what they do not
    // touch keeps its normal value. A mask's entry is not patched.
    std::vector<uint8_t> head = pictures::BuildLibrary(std::span(&entry, 1));
    head.resize(entry.raw_name.size());
    ApplyPatches(head, ReadPatches(c.path, *raw), c.path, raw->source());
    std::copy(head.begin(), head.end(), entry.raw_name.begin());
  }
  r.Finish();
  // The picture comes first and its mask straight after it.
  std::vector<pictures::ILBEntryFields> entries = {std::move(entry)};
  if (mask) entries.push_back(std::move(*mask));
  return entries;
}

std::vector<uint8_t> ReadImageFile(const Compilation& c, const toml::table& table,
                                   std::string_view what) {
  TableReader r(c.path, table, std::string(what));
  const toml::node* png = r.Take("png");
  const toml::node* packed = r.Take("packed");
  if ((png == nullptr) == (packed == nullptr)) r.FailHere("give png or packed");
  std::vector<uint8_t> bytes;
  if (png != nullptr) {
    const ImportedPicture picture = ImportPng(c, r, *png);
    // The result is a single run of packed bytes, which has no place for a mask.
    if (picture.mask) r.Fail(*png, "png: this picture is drawn whole; it may not be transparent");
    bytes = Packed(r, *png, picture.picture);
  } else {
    bytes = BytesOf(c.path, *packed, "packed", c.directory);
  }
  r.Finish();
  return bytes;
}

}  // namespace lectern::tools::source
