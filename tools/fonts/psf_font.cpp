/*
 * Turns the bytes of a console font into a PsfFont, or throws a ToolError that starts with the
 * given path. ParsePsfFont picks the version by its magic bytes; that version's parser checks the
 * header, and CopyGlyphs checks that the whole glyph block is there before it copies the glyphs
 * and makes one empty character list for each. The Unicode table must come after that step, since
 * its start is computed from the end of the glyph block and its readers only fill lists that
 * exist. Pixel and GlyphRows later find their bytes through the same row_bytes and height_px.
 */
#include "tools/fonts/psf_font.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/cp437.h"
#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x02;
constexpr uint8_t kPsf1ModeHasSequences = 0x04;
constexpr uint32_t kPsf2FlagHasTable = 0x01;
constexpr size_t kPsf2HeaderBytes = 32;
// Console fonts are at most 32 pixels wide and tall in practice; the limits only keep a damaged
// header from asking for gigabytes.
constexpr uint32_t kMaxSidePx = 256;
constexpr uint32_t kMaxGlyphs = 65536;

// Joins four bytes, lowest first, whatever the byte order of the machine: 20 00 00 00 gives 32.
// The offset is not checked here; ParsePsf2 makes sure of 32 bytes before its first call, and its
// last read covers bytes 28 to 31.
uint32_t ReadUint32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw ToolError(path + ": " + what);
}

// Copies the glyphs, each glyph_stride_bytes apart in the file, into rows of row_bytes.
void CopyGlyphs(std::span<const uint8_t> bytes, size_t offset, size_t glyph_stride_bytes,
                PsfFont& font, const std::string& path) {
  // The size kept per glyph. A file may space its glyphs wider than this, and the bytes between
  // glyph_bytes and the stride are dropped.
  const size_t glyph_bytes = static_cast<size_t>(font.row_bytes) * font.height_px;
  const size_t total_bytes = glyph_stride_bytes * static_cast<size_t>(font.glyph_count);
  // Testing offset first keeps the subtraction from wrapping below zero. Passing this test is also
  // what lets the callers take a subspan that starts at the end of the glyph block.
  if (offset > bytes.size() || bytes.size() - offset < total_bytes) {
    Fail(path, "the file ends inside the glyphs");
  }
  font.glyphs.reserve(glyph_bytes * static_cast<size_t>(font.glyph_count));
  for (int glyph = 0; glyph < font.glyph_count; ++glyph) {
    const auto first = bytes.begin() + static_cast<long>(offset + glyph * glyph_stride_bytes);
    font.glyphs.insert(font.glyphs.end(), first, first + static_cast<long>(glyph_bytes));
  }
  // Done even when no table follows: the table readers take the size of unicode as their limit.
  font.unicode.assign(static_cast<size_t>(font.glyph_count), {});
}

// Version 1: 16-bit characters per glyph, each list closed by FFFFh; FFFEh starts the sequences.
void ReadPsf1Table(std::span<const uint8_t> table, PsfFont& font) {
  size_t glyph = 0;
  bool in_sequence = false;
  // A table that stops early leaves the remaining lists empty, an odd last byte is ignored, and
  // whatever follows the last glyph's list is not read.
  for (size_t pos = 0; pos + 1 < table.size() && glyph < font.unicode.size(); pos += 2) {
    const char32_t value = table[pos] | (table[pos + 1] << 8);
    if (value == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (value == 0xFFFE) {
      // Stays set until the list is closed, so the characters of further sequences of this glyph
      // are skipped too.
      in_sequence = true;
    } else if (!in_sequence) {
      font.unicode[glyph].push_back(value);
    }
  }
}

// Version 2: UTF-8 characters per glyph, each list closed by the byte FFh; FEh starts the
// sequences. A malformed byte is skipped rather than refusing the whole font.
void ReadPsf2Table(std::span<const uint8_t> table, PsfFont& font) {
  const std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
  size_t glyph = 0;
  bool in_sequence = false;
  size_t pos = 0;
  while (pos < text.size() && glyph < font.unicode.size()) {
    // FFh and FEh cannot occur in UTF-8 text, so testing for them first never cuts a character in
    // two.
    const auto byte = static_cast<uint8_t>(text[pos]);
    if (byte == 0xFF) {
      ++glyph;
      in_sequence = false;
      ++pos;
    } else if (byte == 0xFE) {
      in_sequence = true;
      ++pos;
    } else {
      // Decoding moves pos, so it has to happen inside sequences as well, where the character
      // itself is dropped.
      const std::optional<char32_t> ch = platform::NextUtf8(text, pos);
      if (ch && !in_sequence) font.unicode[glyph].push_back(*ch);
    }
  }
}

PsfFont ParsePsf1(std::span<const uint8_t> bytes, const std::string& path) {
  if (bytes.size() < 4) Fail(path, "the file ends inside the PSF header");
  const uint8_t mode = bytes[2];
  PsfFont font;
  font.width_px = 8;
  font.height_px = bytes[3];
  font.row_bytes = 1;
  font.glyph_count = (mode & kPsf1Mode512) ? 512 : 256;
  if (font.height_px == 0) Fail(path, "the font's glyphs have no rows");
  // A row is one byte, so a glyph has as many bytes as rows: with 16 rows and 256 glyphs the table
  // starts at 4 + 16 * 256 = 4100.
  const size_t glyph_bytes = static_cast<size_t>(font.height_px);
  CopyGlyphs(bytes, 4, glyph_bytes, font, path);
  if (mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences)) {
    ReadPsf1Table(bytes.subspan(4 + glyph_bytes * static_cast<size_t>(font.glyph_count)), font);
  }
  return font;
}

PsfFont ParsePsf2(std::span<const uint8_t> bytes, const std::string& path) {
  if (bytes.size() < kPsf2HeaderBytes) Fail(path, "the file ends inside the PSF header");
  const uint32_t header_bytes = ReadUint32(bytes, 8);
  const uint32_t flags = ReadUint32(bytes, 12);
  const uint32_t glyph_count = ReadUint32(bytes, 16);
  const uint32_t glyph_bytes = ReadUint32(bytes, 20);
  const uint32_t height_px = ReadUint32(bytes, 24);
  const uint32_t width_px = ReadUint32(bytes, 28);
  // With both sides limited to 256, a glyph needs at most 32 * 256 = 8192 bytes, so the 32-bit
  // product further down cannot overflow.
  if (width_px == 0 || height_px == 0 || width_px > kMaxSidePx || height_px > kMaxSidePx) {
    Fail(path, "glyphs of " + std::to_string(width_px) + " x " + std::to_string(height_px) +
                   " pixels cannot be read");
  }
  if (glyph_count == 0 || glyph_count > kMaxGlyphs) {
    Fail(path, std::to_string(glyph_count) + " glyphs cannot be read");
  }
  PsfFont font;
  font.width_px = static_cast<int>(width_px);
  font.height_px = static_cast<int>(height_px);
  // Rounds up to whole bytes: a width of 9 gives (9 + 7) / 8 = 2.
  font.row_bytes = static_cast<int>((width_px + 7) / 8);
  font.glyph_count = static_cast<int>(glyph_count);
  if (glyph_bytes < static_cast<uint32_t>(font.row_bytes) * height_px) {
    Fail(path, "each glyph has " + std::to_string(glyph_bytes) + " bytes, too few for " +
                   std::to_string(width_px) + " x " + std::to_string(height_px) + " pixels");
  }
  if (header_bytes < kPsf2HeaderBytes) Fail(path, "the PSF header is too short");
  // The glyphs start where the header says it ends, so a header longer than 32 bytes is stepped
  // over.
  CopyGlyphs(bytes, header_bytes, glyph_bytes, font, path);
  if (flags & kPsf2FlagHasTable) {
    ReadPsf2Table(bytes.subspan(header_bytes + static_cast<size_t>(glyph_bytes) * glyph_count),
                  font);
  }
  return font;
}

}  // namespace

// A table that holds nothing but sequences counts as no table, because sequences leave the lists
// empty.
bool PsfFont::HasUnicodeTable() const {
  for (const std::vector<char32_t>& characters : unicode) {
    if (!characters.empty()) return true;
  }
  return false;
}

// The glyph number must be from 0 to glyph_count - 1; it is not checked. The span points into
// glyphs, so it must not outlive the font.
std::span<const uint8_t> PsfFont::GlyphRows(int glyph) const {
  const size_t glyph_bytes = static_cast<size_t>(row_bytes) * height_px;
  return std::span<const uint8_t>(glyphs).subspan(static_cast<size_t>(glyph) * glyph_bytes,
                                                  glyph_bytes);
}

bool PsfFont::Pixel(int glyph, int x, int y) const {
  const uint8_t byte = GlyphRows(
      glyph)[static_cast<size_t>(y) * static_cast<size_t>(row_bytes) + static_cast<size_t>(x / 8)];
  // For x = 10 the byte is number 1 of the row and the shift is 7 - 2 = 5, which picks bit 5.
  return (byte >> (7 - x % 8)) & 1;
}

PsfFont ParsePsfFont(std::span<const uint8_t> bytes, const std::string& path) {
  if (bytes.size() >= 4 && std::equal(kPsf2Magic, kPsf2Magic + 4, bytes.begin())) {
    return ParsePsf2(bytes, path);
  }
  if (bytes.size() >= 2 && bytes[0] == kPsf1Magic[0] && bytes[1] == kPsf1Magic[1]) {
    return ParsePsf1(bytes, path);
  }
  Fail(path, "not a PSF font");
}

}  // namespace lectern::tools
