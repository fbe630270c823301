#include "tools/lesson_source/decompile_media.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "pictures/image_library.h"
#include "pictures/img_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "store/record_writer.h"
#include "tools/lesson_source/key_forms.h"
#include "tools/lesson_source/source_text.h"
#include "tools/pictures/picture_convert.h"
#include "tools/tool_error.h"

namespace lectern::tools::source {
namespace {

namespace fs = std::filesystem;

// The limit is inclusive: 64 bytes still go into the text, 65 go to a side file.
constexpr size_t kInlineBytes = 64;
constexpr size_t kDefaultsBytes = 37;
constexpr size_t kGlyphRows = 8;
constexpr size_t kLibraryHeadBytes = 11;  // the name field and the length word of an entry

// Only 1 reads as true. Any other value, say 255, is written as a number so that the exact byte is
// kept.
std::string Flag(uint8_t value) {
  return value == 1 ? "true" : std::to_string(value);
}

// The picture a packed bitmap holds at a depth, when packing that picture gives the very same
// bytes back.
std::optional<PictureImage> ExactPicture(std::span<const uint8_t> packed, int bits) {
  std::vector<uint8_t> bitmap(pictures::kPictureBufferBytes + 1);
  const size_t size = pictures::UnpackImage(packed, bitmap);
  if (size < 4 || size > pictures::kPictureBufferBytes) return std::nullopt;
  bitmap.resize(size);
  const size_t width = static_cast<size_t>(bitmap[0] | (bitmap[1] << 8)) + 1;
  const size_t height = static_cast<size_t>(bitmap[2] | (bitmap[3] << 8)) + 1;
  if (width > 0xFFFF) return std::nullopt;
  if (4 + height * pictures::BitmapRowBytes(static_cast<uint16_t>(width), bits) != size) {
    return std::nullopt;
  }
  PictureImage picture;
  try {
    picture = PictureOfBitmap(bitmap, bits);
  } catch (const ToolError&) {
    return std::nullopt;
  }
  if (BitmapOf(picture) != bitmap ||
      pictures::PackImage(bitmap) != std::vector(packed.begin(), packed.end())) {
    return std::nullopt;
  }
  return picture;
}

bool PacksTo(const PictureImage& picture, std::span<const uint8_t> packed) {
  return pictures::PackImage(BitmapOf(picture)) == std::vector(packed.begin(), packed.end());
}

// A picture as a PNG in the side folder, when reading that PNG back packs to exactly the same
// bytes; otherwise nothing, and the packed bytes are kept as they are. With `mask` (the packed
// NAME& entry), the mask goes into the same PNG as its transparent pixels, as picture export
// writes it, when it can travel that way unchanged.
std::optional<std::pair<std::string, std::string>> PngOf(
    std::span<const uint8_t> packed, std::optional<std::span<const uint8_t>> mask, SideFiles& side,
    std::string_view wanted) {
  // The bitmap does not say its depth; its size does, and where both depths fit (pictures of up
  // to four pixels across) the four-colour one is taken.
  for (const int bits : {2, 1}) {
    const std::optional<PictureImage> picture = ExactPicture(packed, bits);
    if (!picture) continue;
    ImportedPicture whole{*picture, std::nullopt};
    if (mask) {
      whole.mask = ExactPicture(*mask, bits);
      if (!whole.mask || !MaskFitsAlpha(*picture, *whole.mask)) continue;
    }
    const PicturePalette palette = bits == 1 ? PicturePalette::Mono : PicturePalette::Cga1High;
    const std::string name = side.Reserve(wanted, ".png");
    try {
      side.Write(name, {});
      WritePicturePng(side.PathOf(name), whole, palette);
      const ImportedPicture back = ReadPicturePng(side.PathOf(name), palette);
      if (back.mask.has_value() == mask.has_value() && PacksTo(back.picture, packed) &&
          (!mask || PacksTo(*back.mask, *mask))) {
        return std::pair{side.Relative(name), PaletteName(palette)};
      }
    } catch (const ToolError&) {
    }
    std::error_code error;
    fs::remove(side.PathOf(name), error);
    side.Release(name);
  }
  return std::nullopt;
}

std::string PictureLines(std::span<const uint8_t> packed, SideFiles& side,
                         std::string_view wanted) {
  Pairs p;
  if (const auto png = PngOf(packed, std::nullopt, side, wanted)) {
    p.Add("png", QuotedString(png->first));
    p.Add("palette", QuotedString(png->second));
  } else {
    p.Add("packed", side.BytesValue(packed, std::string(wanted) + ".bin"));
  }
  return p.Lines();
}

struct LibraryParts {
  std::vector<pictures::ILBEntryFields> entries;
  std::vector<uint8_t> tail;
};

LibraryParts SplitLibrary(const LessonFiles& lesson) {
  LibraryParts parts;
  const auto file = lesson.files.find(LibraryFileName(lesson.program));
  if (file == lesson.files.end()) return parts;
  const std::vector<uint8_t>& bytes = file->second;
  // Only whole entries go to the library reader; a cut last entry is kept as bytes.
  size_t whole = 0;
  // Hops from entry to entry by the length word at offset 9. In a file of 40 bytes whose first
  // entry has length 20, whole becomes 31; another head would need 42 bytes, so the last 9 become
  // the tail.
  while (whole + kLibraryHeadBytes <= bytes.size()) {
    const size_t length = bytes[whole + 9] | (bytes[whole + 10] << 8);
    if (whole + kLibraryHeadBytes + length > bytes.size()) break;
    whole += kLibraryHeadBytes + length;
  }
  try {
    parts.entries = pictures::ParseImageLibrary(std::span(bytes).first(whole), file->first);
  } catch (const platform::FatalError& e) {
    throw ToolError(e.path() + ": " + e.what());
  }
  parts.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end());
  return parts;
}

// Cuts the fonts file into whole records and passes over a shorter remainder, which FontsTail
// returns.
std::vector<std::vector<uint8_t>> FontRecords(const LessonFiles& lesson) {
  std::vector<std::vector<uint8_t>> records;
  const auto file = lesson.files.find(kFontsFile);
  if (file == lesson.files.end()) return records;
  const std::vector<uint8_t>& bytes = file->second;
  for (size_t at = 0; at + store::kFontRecordBytes <= bytes.size(); at += store::kFontRecordBytes) {
    records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + store::kFontRecordBytes));
  }
  return records;
}

// Draws a glyph from its column bytes, bit 0 being the top row. Columns 03 and 01 give the rows
// "##" and "#.". At least one row is kept, so a blank glyph still shows its width.
std::string GlyphText(const std::vector<uint8_t>& columns) {
  std::vector<std::string> rows(kGlyphRows, std::string(columns.size(), '.'));
  for (size_t i = 0; i < columns.size(); ++i) {
    for (size_t j = 0; j < kGlyphRows; ++j) {
      if (columns[i] & (1u << j)) rows[j][i] = '#';
    }
  }
  // Blank rows at the bottom need not be drawn.
  while (rows.size() > 1 && rows.back().find('#') == std::string::npos) rows.pop_back();
  std::string text;
  for (size_t j = 0; j < rows.size(); ++j) text += (j ? "\n" : "") + rows[j];
  return MultiLineString(text);
}

std::string FontSection(const std::vector<uint8_t>& bytes) {
  const store::FontFields font = store::ParseFontRecord(bytes);
  // Each character's columns, as far as its start words make sense; whatever they leave out or
  // lay out differently goes into the raw patch. A glyph that runs past the bitmap is left to the
  // patch whole rather than cut.
  std::vector<store::Glyph> glyphs;
  // A glyph ends where the next one starts, so code 255 reads entry 256 of GlyphStart.
  for (size_t code = 0; code < 256; ++code) {
    if (font.GlyphStart[code + 1] > store::kGlyphBitmapBytes) continue;
    const std::span<const uint8_t> columns = store::GlyphColumns(font, static_cast<uint8_t>(code));
    if (columns.empty()) continue;
    glyphs.push_back({static_cast<uint8_t>(code), {columns.begin(), columns.end()}});
  }
  store::FontFields canonical;
  try {
    // If the glyphs cannot be laid out again, the font is rebuilt with none: the glyph table is
    // then left out and the patch carries the bitmap.
    canonical = store::FontWithGlyphs(font.FontName, font.Height, glyphs);
  } catch (const platform::FatalError&) {
    glyphs.clear();
    canonical = store::FontWithGlyphs(font.FontName, font.Height, glyphs);
  }
  Pairs p;
  if (!font.FontName.empty()) p.Add("name", QuotedString(Utf8OfCp437(font.FontName)));
  // The rebuilt record already has the font's own height, so the patch will not show it. Leaving
  // out 8 relies on the compiler taking 8 when no height is given.
  if (font.Height != 8) p.Add("height", std::to_string(font.Height));
  const std::string patch = PatchTextOf(store::BuildFontRecord(canonical), bytes);
  if (!patch.empty()) p.Add("raw", QuotedString(patch));
  std::string text = "\n[[font]]\n" + p.Lines();
  if (!glyphs.empty()) {
    // This header opens a table inside the latest [[font]], so name, height and raw must come
    // before it.
    text += "\n[font.glyphs]\n";
    for (const store::Glyph& glyph : glyphs) {
      text += KeyText(Utf8OfCp437(std::string(1, static_cast<char>(glyph.code)))) + " = " +
              GlyphText(glyph.columns) + "\n";
    }
  }
  return text;
}

std::string GlobalKeys(const store::DefaultsFields& d, const Plan& plan) {
  const store::GlobalKey built_in{};
  // Only unused entries at the end are dropped. One between two used keys is written out, because
  // a key's place in the list is its slot in the record.
  size_t count = d.GlobalKeys.size();
  while (count > 0 && d.GlobalKeys[count - 1] == built_in) --count;
  if (count == 0) return "";
  std::string list = "[\n";
  for (size_t i = 0; i < count; ++i) {
    const store::GlobalKey& key = d.GlobalKeys[i];
    Pairs p;
    const std::optional<std::string> name = NameOfKeyBytes({key.Code, key.Char}, KeyUse::ExitKey);
    // The default words mean nothing among the global keys.
    if (name && key.Char != store::kNoKeyDefault && key.Char != store::kAnyKeyDefault) {
      p.Add("key", QuotedString(*name));
    } else {
      // Without a usable name both bytes are written as numbers, so no key is lost.
      p.Add("code", std::to_string(key.Code));
      p.Add("char", std::to_string(key.Char));
    }
    p.Add("goto", plan.FrameText(key.TargetFrame));
    list += "  " + p.Inline() + ",\n";
  }
  return list + "]";
}

}  // namespace

fs::path SideFolderOf(const fs::path& source) {
  return source.parent_path() / (source.stem().string() + ".pictures");
}

namespace {

// How the source names a file of the side folder: by its path from the source's folder, or by
// its whole path when there is none (another drive).
std::string PrefixOf(const fs::path& source, const fs::path& folder) {
  std::error_code error;
  const fs::path from = fs::weakly_canonical(fs::absolute(source).parent_path(), error);
  const fs::path to = fs::weakly_canonical(fs::absolute(folder), error);
  fs::path relative = to.lexically_relative(from);
  if (relative.empty()) relative = to;
  const std::string text = relative.generic_string();
  return text == "." ? "" : text + "/";
}

}  // namespace

SideFiles::SideFiles(const fs::path& source, const fs::path& folder)
    : folder_(folder.empty() ? SideFolderOf(source) : folder), prefix_(PrefixOf(source, folder_)) {}

// Hands out a file name not yet taken, comparing in upper case so that names differing only in
// case count as equal. After Map.png, a wish for MAP gives MAP-2.png. The extension is part of the
// comparison, so Map.bin would still be free.
std::string SideFiles::Reserve(std::string_view wanted, std::string_view extension) {
  std::string base;
  for (const char c : wanted) {
    // The cast is needed because CP437 bytes above 127 can be negative as char, which isalnum does
    // not allow.
    const bool keep = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    base.push_back(keep ? c : '_');
  }
  if (base.empty()) base = "picture";
  std::string name = base + std::string(extension);
  for (int n = 2; taken_.contains(platform::UpperCaseName(name)); ++n) {
    name = base + "-" + std::to_string(n) + std::string(extension);
  }
  taken_.insert(platform::UpperCaseName(name));
  return name;
}

void SideFiles::Release(const std::string& name) {
  taken_.erase(platform::UpperCaseName(name));
  written_.erase(name);
}

void SideFiles::Write(const std::string& name, std::span<const uint8_t> bytes) {
  std::error_code error;
  fs::create_directories(folder_, error);
  try {
    store::WriteBytesFile(folder_ / name, bytes);
    written_.insert(name);
  } catch (const platform::FatalError& e) {
    throw ToolError(e.path() + ": " + e.what());
  }
}

// Returns a TOML value, either a hex string or an inline table naming the file it has just
// written. The wanted name is split at its last dot, since Reserve would turn a dot in the base
// into an underscore.
std::string SideFiles::BytesValue(std::span<const uint8_t> bytes, std::string_view wanted) {
  if (bytes.size() <= kInlineBytes) return QuotedString(HexOf(bytes));
  const size_t dot = wanted.rfind('.');
  const std::string name =
      Reserve(wanted.substr(0, dot), dot == std::string_view::npos ? "" : wanted.substr(dot));
  Write(name, bytes);
  return "{ file = " + QuotedString(Relative(name)) + " }";
}

std::string SettingsSection(const LessonFiles& lesson, const Plan& plan, SideFiles& side) {
  Pairs p;
  p.Add("program", QuotedString(Utf8OfCp437(lesson.program)));
  const auto file = lesson.files.find(kDefaultsFile);
  if (file == lesson.files.end()) {
    // Tells a lesson without the file from one whose settings are all defaults, which would
    // otherwise give the same text.
    p.Add("write_file", "false");
  } else if (file->second.size() < kDefaultsBytes) {
    // Too short to parse as a record, so its bytes are kept whole as hex.
    p.Add("short_file", QuotedString(HexOf(file->second)));
  } else {
    const std::span<const uint8_t> record = std::span(file->second).first(kDefaultsBytes);
    store::DefaultsFields d = store::ParseDefaults(record);
    if (d.StartFrame != 0) p.Add("start", plan.FrameText(d.StartFrame));
    // A source may not ask for mode 5, which the adapter lacks; a file that holds it keeps it
    // in `raw`.
    if (d.StartScreenMode == 5) d.StartScreenMode = 0;
    if (d.StartScreenMode != 0) p.Add("start_mode", std::to_string(d.StartScreenMode));
    if (d.ShowFrameNameFlag != 0) p.Add("show_frame_name", Flag(d.ShowFrameNameFlag));
    if (d.FlushKeys != 0) p.Add("flush_keys", Flag(d.FlushKeys));
    // Column 80 and row 1 are the defaults here, not 0, so a stored 0 is written out.
    if (d.FrameNameColumn != 80) p.Add("frame_name_column", std::to_string(d.FrameNameColumn));
    if (d.FrameNameRow != 1) p.Add("frame_name_row", std::to_string(d.FrameNameRow));
    const std::string keys = GlobalKeys(d, plan);
    if (!keys.empty()) p.Add("global_keys", keys);
    // Cleared so that the record is rebuilt from the fields alone and the patch shows each byte
    // they do not account for. A start mode of 5, set to 0 above, reappears here as a difference.
    d.raw = {};
    const std::string patch = PatchTextOf(store::BuildDefaults(d), record);
    if (!patch.empty()) p.Add("raw", QuotedString(patch));
    if (file->second.size() > kDefaultsBytes) {
      p.Add("tail",
            side.BytesValue(std::span(file->second).subspan(kDefaultsBytes), "DEFAULTS.tail"));
    }
  }
  return "[settings]\n" + p.Lines();
}

std::string PicturesSections(const LessonFiles& lesson, SideFiles& side) {
  std::string text;
  for (const auto& [file, section, wanted] :
       {std::tuple{kTitleFile, "title", "TITLE"}, std::tuple{kCreditsFile, "credits", "CREDITS"}}) {
    const auto found = lesson.files.find(file);
    if (found == lesson.files.end()) continue;
    text += "\n[" + std::string(section) + "]\n" + PictureLines(found->second, side, wanted);
  }
  const std::vector<pictures::ILBEntryFields> entries = SplitLibrary(lesson).entries;
  const auto name_patch = [](const pictures::ILBEntryFields& entry) {
    pictures::ILBEntryFields plain{.Name = entry.Name, .Packed = {}};
    std::vector<uint8_t> head = pictures::BuildLibrary(std::span(&plain, 1));
    head.resize(entry.raw_name.size());
    return PatchTextOf(head, entry.raw_name);
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    const pictures::ILBEntryFields& entry = entries[i];
    Pairs p;
    p.Add("name", QuotedString(Utf8OfCp437(entry.Name)));
    const std::string patch = name_patch(entry);
    // A mask right after its picture is what the compiler makes of a PNG's transparency; such a
    // pair goes back into one PNG, so that editing the picture keeps its holes with it.
    const bool mask_follows = patch.empty() && i + 1 < entries.size() &&
                              entries[i + 1].Name == entry.Name + "&" &&
                              name_patch(entries[i + 1]).empty();
    if (mask_follows) {
      if (const auto png = PngOf(entry.Packed, entries[i + 1].Packed, side, entry.Name)) {
        p.Add("png", QuotedString(png->first));
        p.Add("palette", QuotedString(png->second));
        text += "\n[[picture]]\n" + p.Lines();
        ++i;
        continue;
      }
    }
    text += "\n[[picture]]\n" + p.Lines() + PictureLines(entry.Packed, side, entry.Name);
    if (!patch.empty()) text += "raw_name = " + QuotedString(patch) + "\n";
  }
  return text;
}

// Fonts go wholly into the text, so the side files are not used.
std::string FontsSections(const LessonFiles& lesson, SideFiles&) {
  std::string text;
  for (const std::vector<uint8_t>& record : FontRecords(lesson)) text += FontSection(record);
  return text;
}

// The integer division rounds down to whole records, so this starts exactly where FontRecords
// stops.
std::vector<uint8_t> FontsTail(const LessonFiles& lesson) {
  const auto file = lesson.files.find(kFontsFile);
  if (file == lesson.files.end()) return {};
  const size_t whole = file->second.size() / store::kFontRecordBytes * store::kFontRecordBytes;
  return std::vector<uint8_t>(file->second.begin() + static_cast<std::ptrdiff_t>(whole),
                              file->second.end());
}

// Reads the library afresh, so a malformed one throws the same ToolError here as in
// PicturesSections.
std::vector<uint8_t> LibraryTail(const LessonFiles& lesson) {
  return SplitLibrary(lesson).tail;
}

}  // namespace lectern::tools::source
