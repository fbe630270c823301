#include "tools/fonts/pcf_font.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "tools/tool_error.h"

namespace lectern::tools {
namespace {

// Table types, as the table of contents names them.
constexpr uint32_t kProperties = 1u << 0;
constexpr uint32_t kAccelerators = 1u << 1;
constexpr uint32_t kMetrics = 1u << 2;
constexpr uint32_t kBitmaps = 1u << 3;
constexpr uint32_t kBdfEncodings = 1u << 5;
constexpr uint32_t kBdfAccelerators = 1u << 8;

// Each table's first four bytes, always least significant byte first, say how the rest is stored:
// the high bits a variant of the table, the low bits its byte order and, for bitmaps, the row
// padding, the order of pixels in a byte and the unit that the byte order applies to.
constexpr uint32_t kVariantMask = 0xFFFFFF00;
constexpr uint32_t kCompressedMetrics = 0x100;
constexpr uint32_t kPadMask = 3;
constexpr uint32_t kMostSignificantByteFirst = 1u << 2;
constexpr uint32_t kLeftmostPixelInHighBit = 1u << 3;
constexpr int kScanUnitShift = 4;

constexpr size_t kHeaderBytes = 8;
constexpr size_t kContentsEntryBytes = 16;
constexpr uint16_t kNoGlyph = 0xFFFF;

// The same bounds as for text fonts: far beyond any bitmap font, they keep a damaged file from
// asking for huge bitmaps or glyphs placed a long way from their origin.
constexpr int kMaxGlyphSidePx = 256;
constexpr int kMaxDistancePx = 1024;
// Many codes may share one glyph, and each gets its own copy of the bitmap; this keeps a hostile
// file from turning a few bytes into gigabytes.
constexpr size_t kMaxDecodedBitmapBytes = 64u << 20;

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw ToolError(path + ": " + what);
}

std::string TableName(uint32_t type) {
  switch (type) {
    case kProperties:
      return "properties table";
    case kAccelerators:
      return "accelerators table";
    case kMetrics:
      return "metrics table";
    case kBitmaps:
      return "bitmaps table";
    case kBdfEncodings:
      return "encodings table";
    case kBdfAccelerators:
      return "BDF accelerators table";
    default:
      return "table of type " + std::to_string(type);
  }
}

uint32_t LittleEndian32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Reads one table front to back in its own byte order; reading past its end is a damaged font.
class TableReader {
 public:
  TableReader(std::span<const uint8_t> table, uint32_t type, const std::string& path)
      : table_(table), name_(TableName(type)), path_(path) {
    Need(4);
    format_ = LittleEndian32(table_, 0);
    pos_ = 4;
  }

  uint32_t format() const { return format_; }
  uint32_t variant() const { return format_ & kVariantMask; }
  size_t remaining() const { return table_.size() - pos_; }

  uint8_t Byte() {
    Need(1);
    return table_[pos_++];
  }
  uint16_t Uint16() { return static_cast<uint16_t>(Unsigned(2)); }
  int16_t Int16() { return static_cast<int16_t>(Uint16()); }
  int32_t Int32() { return static_cast<int32_t>(Unsigned(4)); }
  std::span<const uint8_t> Bytes(size_t count) {
    Need(count);
    const std::span<const uint8_t> bytes = table_.subspan(pos_, count);
    pos_ += count;
    return bytes;
  }
  void Skip(size_t count) { Bytes(count); }

  // A count read from the table that is then followed by `count` items of item_bytes each.
  size_t Count(int64_t count, size_t item_bytes) {
    if (count < 0 || static_cast<uint64_t>(count) > remaining() / item_bytes) {
      Fail("gives " + std::to_string(count) + " entries, more than it holds");
    }
    return static_cast<size_t>(count);
  }

  [[noreturn]] void Fail(const std::string& what) const {
    tools::Fail(path_, "the " + name_ + " " + what);
  }

 private:
  void Need(size_t count) const {
    if (count > table_.size() - pos_) Fail("is cut short");
  }
  uint32_t Unsigned(size_t count) {
    Need(count);
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t byte = table_[pos_ + i];
      value |=
          (format_ & kMostSignificantByteFirst) ? byte << (8 * (count - 1 - i)) : byte << (8 * i);
    }
    pos_ += count;
    return value;
  }

  std::span<const uint8_t> table_;
  std::string name_;
  const std::string& path_;
  uint32_t format_ = 0;
  size_t pos_ = 0;
};

// The tables the import uses, by type; the first of a type counts.
struct Contents {
  std::vector<std::pair<uint32_t, std::span<const uint8_t>>> tables;

  std::optional<std::span<const uint8_t>> Find(uint32_t type) const {
    for (const auto& [table_type, bytes] : tables) {
      if (table_type == type) return bytes;
    }
    return std::nullopt;
  }
};

Contents ReadContents(std::span<const uint8_t> bytes, const std::string& path) {
  if (bytes.size() < kHeaderBytes) Fail(path, "the file ends inside the PCF header");
  const uint32_t count = LittleEndian32(bytes, 4);
  if (static_cast<uint64_t>(count) * kContentsEntryBytes > bytes.size() - kHeaderBytes) {
    Fail(path, "the file ends inside the table of contents (" + std::to_string(count) + " tables)");
  }
  Contents contents;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = kHeaderBytes + i * kContentsEntryBytes;
    const uint32_t type = LittleEndian32(bytes, entry);
    const uint32_t size_bytes = LittleEndian32(bytes, entry + 8);
    const uint32_t offset = LittleEndian32(bytes, entry + 12);
    // A table must start inside the file but may end past it: the compiler of these fonts
    // reserves more room for some tables than it writes, so the last table of a file falls short
    // of the size given here. Reading a table finds out whether it holds what it says it does.
    if (offset > bytes.size() || (offset == bytes.size() && size_bytes > 0)) {
      Fail(path, "the " + TableName(type) + " starts at byte " + std::to_string(offset) +
                     ", past the end of the file (" + std::to_string(bytes.size()) + " bytes)");
    }
    const size_t kept_bytes = std::min<size_t>(size_bytes, bytes.size() - offset);
    contents.tables.emplace_back(type, bytes.subspan(offset, kept_bytes));
  }
  return contents;
}

struct Properties {
  std::string registry, encoding;
  std::optional<int> ascent_px, descent_px;
};

Properties ReadProperties(std::span<const uint8_t> table, const std::string& path) {
  TableReader reader(table, kProperties, path);
  constexpr size_t kPropertyBytes = 9;
  const size_t count = reader.Count(reader.Int32(), kPropertyBytes);
  struct Property {
    int32_t name_offset;
    bool is_string;
    int32_t value;
  };
  std::vector<Property> properties;
  for (size_t i = 0; i < count; ++i) {
    const int32_t name_offset = reader.Int32();
    const bool is_string = reader.Byte() != 0;
    properties.push_back({name_offset, is_string, reader.Int32()});
  }
  // The entries are padded to a multiple of four bytes.
  if (count % 4 != 0) reader.Skip(4 - count % 4);
  const std::span<const uint8_t> strings = reader.Bytes(reader.Count(reader.Int32(), 1));
  const auto string_at = [&](int32_t offset) {
    if (offset < 0 || static_cast<size_t>(offset) >= strings.size()) {
      reader.Fail("points at byte " + std::to_string(offset) + " of its " +
                  std::to_string(strings.size()) + " bytes of strings");
    }
    // A string without its closing zero ends with the strings.
    const std::span<const uint8_t> rest = strings.subspan(static_cast<size_t>(offset));
    return std::string(rest.begin(), std::find(rest.begin(), rest.end(), 0));
  };
  const auto distance = [&](const std::string& name, int32_t value) {
    if (std::abs(static_cast<int64_t>(value)) > kMaxDistancePx) {
      reader.Fail("gives " + name + " as " + std::to_string(value) + " pixels");
    }
    return static_cast<int>(value);
  };

  Properties found;
  for (const Property& property : properties) {
    const std::string name = string_at(property.name_offset);
    if (property.is_string) {
      if (name == "CHARSET_REGISTRY") found.registry = string_at(property.value);
      if (name == "CHARSET_ENCODING") found.encoding = string_at(property.value);
    } else {
      if (name == "FONT_ASCENT") found.ascent_px = distance(name, property.value);
      if (name == "FONT_DESCENT") found.descent_px = distance(name, property.value);
    }
  }
  return found;
}

// The font's ascent and descent as its accelerators give them, after eight bytes of flags.
std::pair<int, int> ReadAccelerators(std::span<const uint8_t> table, uint32_t type,
                                     const std::string& path) {
  TableReader reader(table, type, path);
  reader.Skip(8);
  const int32_t ascent_px = reader.Int32();
  const int32_t descent_px = reader.Int32();
  if (std::abs(static_cast<int64_t>(ascent_px)) > kMaxDistancePx ||
      std::abs(static_cast<int64_t>(descent_px)) > kMaxDistancePx) {
    reader.Fail("gives an ascent of " + std::to_string(ascent_px) + " and a descent of " +
                std::to_string(descent_px) + " pixels");
  }
  return {ascent_px, descent_px};
}

// One glyph's placement: its bitmap spans pen columns left_px to right_px - 1 and rows ascent_px
// above to descent_px below the baseline.
struct Metrics {
  int left_px = 0, right_px = 0, advance_px = 0, ascent_px = 0, descent_px = 0;
};

std::vector<Metrics> ReadMetrics(std::span<const uint8_t> table, const std::string& path) {
  TableReader reader(table, kMetrics, path);
  std::vector<Metrics> metrics;
  if (reader.variant() == kCompressedMetrics) {
    // Five bytes a glyph, each value offset by 128.
    const size_t count = reader.Count(reader.Uint16(), 5);
    const auto value = [&] { return static_cast<int>(reader.Byte()) - 0x80; };
    for (size_t i = 0; i < count; ++i) {
      Metrics glyph;
      glyph.left_px = value();
      glyph.right_px = value();
      glyph.advance_px = value();
      glyph.ascent_px = value();
      glyph.descent_px = value();
      metrics.push_back(glyph);
    }
  } else {
    // Six 16-bit values a glyph, the last of them attributes that do not matter here.
    const size_t count = reader.Count(reader.Int32(), 12);
    for (size_t i = 0; i < count; ++i) {
      Metrics glyph;
      glyph.left_px = reader.Int16();
      glyph.right_px = reader.Int16();
      glyph.advance_px = reader.Int16();
      glyph.ascent_px = reader.Int16();
      glyph.descent_px = reader.Int16();
      reader.Skip(2);
      metrics.push_back(glyph);
    }
  }
  if (metrics.empty()) reader.Fail("has no glyphs");
  return metrics;
}

// The bitmaps of all glyphs, turned into rows with the leftmost pixel in the high bit of the first
// byte, as text fonts have them.
struct Bitmaps {
  std::vector<uint32_t> offsets;  // of each glyph in `data`
  std::vector<uint8_t> data;
  size_t pad_bytes = 1;  // each row of a glyph is a multiple of this long

  size_t RowStride(int width_px) const {
    const size_t row_bytes = static_cast<size_t>(width_px + 7) / 8;
    return (row_bytes + pad_bytes - 1) / pad_bytes * pad_bytes;
  }
};

uint8_t ReverseBits(uint8_t byte) {
  uint8_t reversed = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (byte & (1u << bit)) reversed |= static_cast<uint8_t>(0x80u >> bit);
  }
  return reversed;
}

Bitmaps ReadBitmaps(std::span<const uint8_t> table, const std::string& path) {
  TableReader reader(table, kBitmaps, path);
  const size_t count = reader.Count(reader.Int32(), 4);
  Bitmaps bitmaps;
  for (size_t i = 0; i < count; ++i)
    bitmaps.offsets.push_back(static_cast<uint32_t>(reader.Int32()));
  // The data's size for each of the four paddings; the font holds the one its format names.
  int32_t sizes_bytes[4];
  for (int32_t& size_bytes : sizes_bytes) size_bytes = reader.Int32();
  const uint32_t pad = reader.format() & kPadMask;
  bitmaps.pad_bytes = size_t{1} << pad;
  const std::span<const uint8_t> data = reader.Bytes(reader.Count(sizes_bytes[pad], 1));
  bitmaps.data.assign(data.begin(), data.end());

  // Pixels are stored in units of 1, 2 or 4 bytes, each unit a number in the table's byte order
  // whose highest or lowest bit is its leftmost pixel. Reversing the bits of every byte when the
  // lowest bit comes first, and the bytes of every unit when the two orders differ, leaves the
  // leftmost pixel in the high bit of the first byte whatever the font's choice.
  const bool high_bit_first = (reader.format() & kLeftmostPixelInHighBit) != 0;
  const bool high_byte_first = (reader.format() & kMostSignificantByteFirst) != 0;
  const size_t unit_bytes = size_t{1} << ((reader.format() >> kScanUnitShift) & 3);
  if (!high_bit_first) {
    for (uint8_t& byte : bitmaps.data) byte = ReverseBits(byte);
  }
  if (high_bit_first != high_byte_first && unit_bytes > 1) {
    for (size_t unit = 0; unit + unit_bytes <= bitmaps.data.size(); unit += unit_bytes) {
      std::reverse(bitmaps.data.begin() + static_cast<long>(unit),
                   bitmaps.data.begin() + static_cast<long>(unit + unit_bytes));
    }
  }
  return bitmaps;
}

// The glyph index of every character code the font gives, in code order.
std::vector<std::pair<int, uint16_t>> ReadEncodings(std::span<const uint8_t> table,
                                                    const std::string& path) {
  TableReader reader(table, kBdfEncodings, path);
  // Codes are byte pairs: the high byte (byte 1) and the low byte (byte 2) each run over a range.
  const int first_low = reader.Int16();
  const int last_low = reader.Int16();
  const int first_high = reader.Int16();
  const int last_high = reader.Int16();
  reader.Skip(2);  // the default character, which the import does not use
  const auto valid = [](int first, int last) { return 0 <= first && first <= last && last <= 255; };
  if (!valid(first_low, last_low) || !valid(first_high, last_high)) {
    reader.Fail("gives codes " + std::to_string(first_high) + "," + std::to_string(first_low) +
                " to " + std::to_string(last_high) + "," + std::to_string(last_low));
  }
  const int lows = last_low - first_low + 1;
  reader.Count(static_cast<int64_t>(lows) * (last_high - first_high + 1), 2);
  std::vector<std::pair<int, uint16_t>> codes;
  for (int high = first_high; high <= last_high; ++high) {
    for (int low = first_low; low <= last_low; ++low) {
      const uint16_t glyph = reader.Uint16();
      if (glyph != kNoGlyph) codes.emplace_back(high * 256 + low, glyph);
    }
  }
  return codes;
}

// The glyph's bitmap in BDF form: width, height and offsets from its metrics, rows copied out of
// the bitmaps without their padding.
BdfGlyph GlyphOf(const Metrics& metrics, const Bitmaps& bitmaps, size_t index,
                 const std::string& path) {
  BdfGlyph glyph;
  glyph.name = "glyph " + std::to_string(index);
  glyph.advance_px = metrics.advance_px;
  glyph.width_px = metrics.right_px - metrics.left_px;
  glyph.height_px = metrics.ascent_px + metrics.descent_px;
  glyph.x_offset_px = metrics.left_px;
  glyph.y_offset_px = -metrics.descent_px;
  if (glyph.width_px < 0 || glyph.height_px < 0 || glyph.width_px > kMaxGlyphSidePx ||
      glyph.height_px > kMaxGlyphSidePx || std::abs(glyph.x_offset_px) > kMaxDistancePx ||
      std::abs(glyph.y_offset_px) > kMaxDistancePx || std::abs(glyph.advance_px) > kMaxDistancePx) {
    Fail(path, "the metrics of " + glyph.name + " (" + std::to_string(glyph.width_px) + " x " +
                   std::to_string(glyph.height_px) + " pixels at " +
                   std::to_string(glyph.x_offset_px) + ", " + std::to_string(glyph.y_offset_px) +
                   ") cannot be read");
  }
  const size_t stride_bytes = bitmaps.RowStride(glyph.width_px);
  const size_t offset = bitmaps.offsets[index];
  const size_t height = static_cast<size_t>(glyph.height_px);
  // A glyph without columns has rows of no bytes, which fit anywhere.
  if (offset > bitmaps.data.size() ||
      (stride_bytes > 0 && (bitmaps.data.size() - offset) / stride_bytes < height)) {
    Fail(path, "the bitmap of " + glyph.name + " runs past the end of the bitmaps table");
  }
  const size_t row_bytes = static_cast<size_t>(glyph.width_px + 7) / 8;
  glyph.rows.reserve(row_bytes * height);
  for (size_t y = 0; y < height; ++y) {
    const auto row = bitmaps.data.begin() + static_cast<long>(offset + y * stride_bytes);
    glyph.rows.insert(glyph.rows.end(), row, row + static_cast<long>(row_bytes));
  }
  return glyph;
}

std::span<const uint8_t> Required(const Contents& contents, uint32_t type,
                                  const std::string& path) {
  const std::optional<std::span<const uint8_t>> table = contents.Find(type);
  if (!table) Fail(path, "the font has no " + TableName(type));
  return *table;
}

}  // namespace

BdfFont ParsePcfFont(std::span<const uint8_t> bytes, const std::string& path) {
  if (bytes.size() < 4 || bytes[0] != 0x01 || bytes[1] != 'f' || bytes[2] != 'c' ||
      bytes[3] != 'p') {
    Fail(path, "not a PCF font");
  }
  const Contents contents = ReadContents(bytes, path);
  const std::optional<std::span<const uint8_t>> properties_table = contents.Find(kProperties);
  const Properties properties =
      properties_table ? ReadProperties(*properties_table, path) : Properties{};
  const std::vector<Metrics> metrics = ReadMetrics(Required(contents, kMetrics, path), path);
  const Bitmaps bitmaps = ReadBitmaps(Required(contents, kBitmaps, path), path);
  if (bitmaps.offsets.size() != metrics.size()) {
    Fail(path, "the bitmaps table has " + std::to_string(bitmaps.offsets.size()) +
                   " glyphs and the metrics table " + std::to_string(metrics.size()));
  }
  const std::vector<std::pair<int, uint16_t>> codes =
      ReadEncodings(Required(contents, kBdfEncodings, path), path);

  BdfFont font;
  font.charset = CharsetOf(properties.registry, properties.encoding, path);
  // The cell is the font's ascent and descent as its properties give them; without them the
  // accelerators' (those made for BDF first), and without those the glyphs' own extent.
  int max_ascent_px = metrics.front().ascent_px, max_descent_px = metrics.front().descent_px;
  int min_left_px = metrics.front().left_px, max_right_px = metrics.front().right_px;
  for (const Metrics& glyph : metrics) {
    max_ascent_px = std::max(max_ascent_px, glyph.ascent_px);
    max_descent_px = std::max(max_descent_px, glyph.descent_px);
    min_left_px = std::min(min_left_px, glyph.left_px);
    max_right_px = std::max(max_right_px, glyph.right_px);
  }
  std::pair<int, int> cell{max_ascent_px, max_descent_px};
  if (const auto table = contents.Find(kBdfAccelerators)) {
    cell = ReadAccelerators(*table, kBdfAccelerators, path);
  } else if (const auto old_table = contents.Find(kAccelerators)) {
    cell = ReadAccelerators(*old_table, kAccelerators, path);
  }
  font.ascent_px = properties.ascent_px.value_or(cell.first);
  font.descent_px = properties.descent_px.value_or(cell.second);
  // A text font's bounding box is the ink of all its glyphs, which this is too.
  font.bounding_width_px = max_right_px - min_left_px;

  // Glyphs in the font's order, as the text font had its characters, so that where two codes
  // land on one character of code page 437 the same one wins.
  std::vector<std::vector<int>> codes_of(metrics.size());
  for (const auto& [code, glyph] : codes) {
    if (glyph >= metrics.size()) {
      Fail(path, "the encodings table gives code " + std::to_string(code) + " glyph " +
                     std::to_string(glyph) + ", but the font has " +
                     std::to_string(metrics.size()) + " glyphs");
    }
    codes_of[glyph].push_back(code);
  }
  size_t decoded_bytes = 0;
  for (size_t index = 0; index < metrics.size(); ++index) {
    for (const int code : codes_of[index]) {
      BdfGlyph glyph = GlyphOf(metrics[index], bitmaps, index, path);
      glyph.encoding = code;
      decoded_bytes += glyph.rows.size();
      if (decoded_bytes > kMaxDecodedBitmapBytes) {
        Fail(path, "more than 64 MiB of glyph bitmaps, too large for a font");
      }
      font.glyphs.push_back(std::move(glyph));
    }
  }
  return font;
}

}  // namespace lectern::tools
