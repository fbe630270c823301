// The one place that turns fields into the bytes of lesson files: every record kind, the DEFAULTS
// record, FONTS records, packed pictures and picture libraries. The lesson compiler and the test
// lesson builder both write through it, so a file means the same to all of them.
//
// Each record kind has a plain struct of its fields. `raw` holds the record's bytes underneath the
// fields (leftovers after a short string, unused bytes): building starts from `raw` and overwrites
// only what the fields say, and a string or real field that already reads as its value in `raw` is
// left byte for byte, so Build(Parse(bytes)) gives back any record unchanged. Output depends on the
// fields alone.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "store/file_kinds.h"

namespace lectern::store {

struct MomFields {
  static constexpr FileKind kKind = FileKind::MOM;
  std::string Name{};
  uint8_t ClearScreen = 0;
  uint8_t ScreenMode = 0xFF;  // keep the mode
  uint8_t BackColor = 0xFF;   // keep the colour
  int16_t XitIndex = -1;
  int16_t CtrIndex = -1;
  int16_t TxwIndex = -1;
  int16_t PiwIndex = -1;
  int16_t InpIndex = -1;
  int16_t XkyIndex = -1;
  std::array<uint8_t, 28> raw{};
  friend bool operator==(const MomFields&, const MomFields&) = default;
};

struct CtrFields {
  static constexpr FileKind kKind = FileKind::CTR;
  double Operand = 0;
  uint8_t CounterIndex = 0;
  uint8_t Operator = 0;
  int16_t NextOp = -1;
  std::array<uint8_t, 10> raw{};
  friend bool operator==(const CtrFields&, const CtrFields&) = default;
};

struct XitFields {
  static constexpr FileKind kKind = FileKind::XIT;
  double Low = 0;
  double High = 0;
  int16_t NextExit = -1;
  int16_t TargetFrame = 0;
  std::array<uint8_t, 16> raw{};
  friend bool operator==(const XitFields&, const XitFields&) = default;
};

struct InpFields {
  static constexpr FileKind kKind = FileKind::INP;
  std::string Label{};
  uint8_t Column = 1;
  uint8_t Row = 1;
  uint8_t ColumnStep = 0;
  uint8_t ColumnHeight = 1;
  uint8_t RowGap = 0;
  int16_t FirstItem = 1;
  int16_t LastItem = 1;
  uint8_t ShowNumbers = 0;
  uint8_t FieldMode = 0;
  uint8_t ItemWidth = 10;
  uint8_t EditMode = 0;
  uint8_t EndKeyCode = 0;
  uint8_t EndKeyChar = 0;
  int16_t FirstData = -1;
  int16_t NextField = -1;
  std::array<uint8_t, 28> raw{};
  friend bool operator==(const InpFields&, const InpFields&) = default;
};

struct PicFields {
  static constexpr FileKind kKind = FileKind::PIC;
  std::string Name{};
  int16_t X = 0;
  int16_t Y = 0;
  uint8_t Mode = 0;  // 0 copy, 1 XOR, 2 OR, 3 AND, 4 NOT, 5 transparent
  int16_t RepeatCount = 0;
  int16_t StepX = 0;
  int16_t StepY = 0;
  uint8_t Delay = 0;  // steps of 10 ms
  int16_t SpareLink = -1;
  int16_t NextPicture = -1;
  std::array<uint8_t, 25> raw{};
  friend bool operator==(const PicFields&, const PicFields&) = default;
};

struct PiwFields {
  static constexpr FileKind kKind = FileKind::PIW;
  int16_t Left = 0;
  int16_t Top = 0;
  int16_t Right = 0;
  int16_t Bottom = 0;
  uint8_t Kind = 0;
  int16_t FirstPicture = -1;
  int16_t NextWindow = -1;
  std::array<uint8_t, 13> raw{};
  friend bool operator==(const PiwFields&, const PiwFields&) = default;
};

struct TxwFields {
  static constexpr FileKind kKind = FileKind::TXW;
  int16_t Left = 1;
  int16_t Top = 1;
  int16_t Right = 80;
  int16_t Bottom = 25;
  uint8_t WindowKind = 0;
  uint8_t Ink = 15;
  uint8_t Paper = 0;
  uint8_t FontByte = 0;
  int16_t FirstText = -1;
  int16_t NextWindow = -1;
  std::array<uint8_t, 16> raw{};
  friend bool operator==(const TxwFields&, const TxwFields&) = default;
};

struct XkyFields {
  static constexpr FileKind kKind = FileKind::XKY;
  uint8_t Code = 0;
  uint8_t Char = 0;  // 128: no-key default, 129: any-key default
  int16_t NextKey = -1;
  int16_t TargetFrame = 0;
  std::array<uint8_t, 6> raw{};
  friend bool operator==(const XkyFields&, const XkyFields&) = default;
};

struct TxtFields {
  static constexpr FileKind kKind = FileKind::TXT;
  std::string Text{};  // at most 255 characters; character 10 ends a line
  int16_t NextText = -1;
  std::array<uint8_t, 258> raw{};
  friend bool operator==(const TxtFields&, const TxtFields&) = default;
};

inline constexpr size_t kDatItemsBytes = 255;

// 255 spaces: the items of a newly made data record.
std::array<uint8_t, kDatItemsBytes> BlankDatItems();

struct DatFields {
  static constexpr FileKind kKind = FileKind::DAT;
  std::array<uint8_t, kDatItemsBytes> Items = BlankDatItems();  // every byte is a field
  int16_t NextData = -1;
  friend bool operator==(const DatFields&, const DatFields&) = default;
};

// The bytes of one record; the size is the kind's record size.
std::vector<uint8_t> BuildRecord(const MomFields& fields);
std::vector<uint8_t> BuildRecord(const CtrFields& fields);
std::vector<uint8_t> BuildRecord(const XitFields& fields);
std::vector<uint8_t> BuildRecord(const InpFields& fields);
std::vector<uint8_t> BuildRecord(const PicFields& fields);
std::vector<uint8_t> BuildRecord(const PiwFields& fields);
std::vector<uint8_t> BuildRecord(const TxwFields& fields);
std::vector<uint8_t> BuildRecord(const XkyFields& fields);
std::vector<uint8_t> BuildRecord(const TxtFields& fields);
std::vector<uint8_t> BuildRecord(const DatFields& fields);

// The fields of one record of the kind's size, with `raw` holding all of its bytes.
MomFields ParseMomRecord(std::span<const uint8_t> bytes);
CtrFields ParseCtrRecord(std::span<const uint8_t> bytes);
XitFields ParseXitRecord(std::span<const uint8_t> bytes);
InpFields ParseInpRecord(std::span<const uint8_t> bytes);
PicFields ParsePicRecord(std::span<const uint8_t> bytes);
PiwFields ParsePiwRecord(std::span<const uint8_t> bytes);
TxwFields ParseTxwRecord(std::span<const uint8_t> bytes);
XkyFields ParseXkyRecord(std::span<const uint8_t> bytes);
TxtFields ParseTxtRecord(std::span<const uint8_t> bytes);
DatFields ParseDatRecord(std::span<const uint8_t> bytes);

// DEFAULTS. The fields come in the order tests most often set them, not in file order.
struct GlobalKeyFields {
  uint8_t Code = 0;
  uint8_t Char = 0x13;  // Ctrl+S
  int16_t TargetFrame = -1;
  friend bool operator==(const GlobalKeyFields&, const GlobalKeyFields&) = default;
};

struct DefaultsFields {
  int16_t StartFrame = 0;
  uint8_t StartScreenMode = 0;
  std::string ProgramName{};  // the LessonBuilder puts its own program's name here when empty
  std::array<GlobalKeyFields, 5> GlobalKeys{};
  uint8_t ShowFrameNameFlag = 0;
  uint8_t FlushKeys = 0;
  uint8_t FrameNameColumn = 80;
  uint8_t FrameNameRow = 1;
  std::array<uint8_t, 37> raw{};
  friend bool operator==(const DefaultsFields&, const DefaultsFields&) = default;
};

std::vector<uint8_t> BuildDefaults(const DefaultsFields& fields);
// The fields of the first 37 bytes of a DEFAULTS file (missing bytes read as 0).
DefaultsFields ParseDefaults(std::span<const uint8_t> bytes);

// FONTS: one 2329-byte record per font.
inline constexpr size_t kFontRecordBytes = 2329;
inline constexpr size_t kGlyphBitmapBytes = 1801;

struct FontFields {
  std::string FontName{};
  uint8_t Height = 8;
  std::array<uint16_t, 257> GlyphStart{};
  std::array<uint8_t, kGlyphBitmapBytes> GlyphBitmap{};
  std::array<uint8_t, kFontRecordBytes> raw{};
  friend bool operator==(const FontFields&, const FontFields&) = default;
};

struct Glyph {
  uint8_t code;
  std::vector<uint8_t> columns{};  // bit j of a column is the pixel in row j from the top
};

// A font whose characters are the given glyphs (every other character has no columns), laid out
// in character order. Throws platform::FatalError when they need more than 1801 columns.
FontFields FontWithGlyphs(std::string font_name, uint8_t height, const std::vector<Glyph>& glyphs);

std::vector<uint8_t> BuildFontRecord(const FontFields& fields);
// The fields of one 2329-byte record (missing bytes read as 0), with `raw` holding its bytes.
FontFields ParseFontRecord(std::span<const uint8_t> bytes);

// Pictures. A bitmap is two 16-bit words, width - 1 and height - 1, then the rows, each
// BitmapRowBytes long.
size_t BitmapRowBytes(uint16_t width_px, int bits_per_pixel);
std::vector<uint8_t> PictureBitmap(uint16_t width_px, uint16_t height_px,
                                   std::span<const uint8_t> rows);

// The packed form of a bitmap, as IMG files and library entries hold it: runs of three or more
// equal bytes become run packets (up to 129 bytes each), everything else literal packets of up to
// 128 bytes. Bytes without runs grow by one in 128, so a whole screen of noise packs to more than
// the kMaxPackedImageBytes a picture reader takes; a caller that must refuse such a picture checks.
std::vector<uint8_t> PackImage(std::span<const uint8_t> bitmap);

inline constexpr size_t kMaxPackedImageBytes = 16006;

// One entry of a picture library. `raw_name` is the 9-byte name field under `Name`.
struct IlbEntryFields {
  std::string Name{};  // at most 8 characters
  std::vector<uint8_t> Packed{};
  std::array<uint8_t, 9> raw_name{};
  friend bool operator==(const IlbEntryFields&, const IlbEntryFields&) = default;
};

// Throws platform::FatalError for an entry longer than 65535 bytes, which its length word cannot
// say.
std::vector<uint8_t> BuildLibrary(std::span<const IlbEntryFields> entries);

// Files. Each replaces the file; a failure throws platform::FatalError naming it.
void WriteBytesFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// The records one after another, as given (a record of another size is written as it is, which
// is how tests make damaged files).
void WriteRecordFile(const std::filesystem::path& path,
                     std::span<const std::vector<uint8_t>> records);
void WriteDefaultsFile(const std::filesystem::path& path, const DefaultsFields& fields);
void WriteFontsFile(const std::filesystem::path& path, std::span<const FontFields> fonts);
void WriteImgFile(const std::filesystem::path& path, std::span<const uint8_t> bitmap);
void WriteIlbFile(const std::filesystem::path& path, std::span<const IlbEntryFields> entries);

}  // namespace lectern::store
